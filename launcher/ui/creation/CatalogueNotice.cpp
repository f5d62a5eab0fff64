/*
 * Words a CatalogueFailure for the user and shows it in a frame with a retry button. The
 * constructor leaves the frame hidden, showFailure fills and shows it, and the button hides it
 * again before telling the page. The platform's name is read when a failure is shown, so it has to
 * be set before that.
 */
#include "ui/creation/CatalogueNotice.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "buildconfig/BuildConfig.h"
#include "ui/creation/CatalogueFailure.h"

namespace {

QString headline(const CatalogueFailure& failure, const QString& platform)
{
    if (failure.kind == CatalogueFailure::Kind::Unreachable)
        return CatalogueNotice::tr("%1 could not be reached.").arg(platform);
    return CatalogueNotice::tr("The packs of %1 could not be loaded.").arg(platform);
}

QString detail(const CatalogueFailure& failure)
{
    // Only an error answer is worded from its status, and its own detail is then not shown.
    if (failure.kind != CatalogueFailure::Kind::ErrorAnswer)
        return failure.detail;
    if (failure.status == 409)
        return CatalogueNotice::tr("API version too old!\nPlease update %1!").arg(BuildConfig.launcherDisplayName);
    return CatalogueNotice::tr("Its server answered with the HTTP status %1.").arg(failure.status);
}

}  // namespace

CatalogueNotice::CatalogueNotice(QWidget* parent)
    : QFrame(parent), m_icon(new QLabel(this)), m_text(new QLabel(this)), m_retry(new QPushButton(this))
{
    setFrameShape(QFrame::StyledPanel);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_icon->setPixmap(QIcon::fromTheme(QStringLiteral("status-bad")).pixmap(iconSize, iconSize));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The detail may come from the network, so markup in it is shown as text and not interpreted.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setText(tr("Try Again"));
    m_retry->setIcon(QIcon::fromTheme(QStringLiteral("refresh")));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_retry, 0, Qt::AlignVCenter);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // Hidden before the signal, so a failure that the retry reports at once can show the
        // notice again.
        hide();
        Q_EMIT retryRequested();
    });
    hide();
}

void CatalogueNotice::showFailure(const CatalogueFailure& failure)
{
    // A detail of nothing but whitespace leaves the headline alone, without an empty second line.
    const QString more = detail(failure).trimmed();
    const QString first = headline(failure, m_platform);
    m_text->setText(more.isEmpty() ? first : first + QLatin1Char('\n') + more);
    show();
}

QString CatalogueNotice::text() const
{
    return m_text->text();
}
