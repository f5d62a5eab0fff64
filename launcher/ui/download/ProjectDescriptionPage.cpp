#include "ui/download/ProjectDescriptionPage.h"

#include <QAbstractTextDocumentLayout>

#include "ui/download/VariableSizedImageObject.h"
#include "ui/framework/WebLinks.h"

namespace {

// Loads nothing: by default a document reads any local file its text names (style sheets, images),
// even one its viewer refused.
class TextOnlyDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int /*type*/, const QUrl& /*name*/) override { return {}; }
};

}  // namespace

ProjectDescriptionPage::ProjectDescriptionPage(QWidget* parent) : QTextBrowser(parent), m_imageHandler(new VariableSizedImageObject(this))
{
    setDocument(new TextOnlyDocument(this));
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, m_imageHandler);
    WebLinks::guard(this);
}

void ProjectDescriptionPage::setMetaEntry(const QString& entry)
{
    m_imageHandler->setMetaEntry(entry);
}

void ProjectDescriptionPage::flush()
{
    m_imageHandler->flush();
}
