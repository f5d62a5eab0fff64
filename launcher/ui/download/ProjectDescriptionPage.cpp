#include "ui/download/ProjectDescriptionPage.h"

namespace {

// Loads nothing: by default a document reads any local file its text names, even one its viewer refused.
class TextOnlyDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int /*type*/, const QUrl& /*name*/) override { return {}; }
};

}  // namespace

ProjectDescriptionPage::ProjectDescriptionPage(QWidget* parent) : QTextBrowser(parent)
{
    setDocument(new TextOnlyDocument(this));
}

void ProjectDescriptionPage::flush() {}
