/*
 * Shows the languages of the TranslationsModel in a tree view, with a help link and a check box
 * for the system's regional formats. A new current row goes straight to the model, and a change of
 * the "Language" setting moves the row back to the model's selected index. This code listens to
 * that setting but does not set it. The constructor sets no texts, so the holder has to call
 * retranslate() before the widget is shown.
 */
#include "ui/settingspages/LanguageSelectionWidget.h"

#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "services/TranslationsModel.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

LanguageSelectionWidget::LanguageSelectionWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("languageSelectionWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_languageView = new QTreeView(this);
    m_languageView->setObjectName(QStringLiteral("languageView"));
    m_helpUsLabel = new QLabel(this);
    m_helpUsLabel->setObjectName(QStringLiteral("helpUsLabel"));
    m_formatCheckbox = new QCheckBox(this);
    m_formatCheckbox->setObjectName(QStringLiteral("formatCheckbox"));
    layout->addWidget(m_languageView);
    layout->addWidget(m_helpUsLabel);
    layout->addWidget(m_formatCheckbox);

    m_languageView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_languageView->setAlternatingRowColors(true);
    m_languageView->setRootIsDecorated(false);
    m_languageView->setItemsExpandable(false);
    m_languageView->setWordWrap(true);
    m_languageView->header()->setCascadingSectionResizes(true);
    m_languageView->header()->setStretchLastSection(false);
    m_helpUsLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_helpUsLabel->setOpenExternalLinks(true);
    m_helpUsLabel->setWordWrap(true);

    SettingsObject* settings = launcherApplication()->settings();
    TranslationsModel* translations = launcherApplication()->translations();
    // Connected after the stored state is shown, so that showing it writes nothing.
    m_formatCheckbox->setChecked(settings->get(QStringLiteral("UseSystemLocale")).toBool());
    connect(m_formatCheckbox, &QCheckBox::toggled, translations, &TranslationsModel::setUseSystemLocale);

    // setModel() gives the view a new selection model, so it has to come before selectionModel()
    // is connected below.
    m_languageView->setModel(translations);
    m_languageView->setCurrentIndex(translations->selectedIndex());
    m_languageView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Overrides the mode just set for all columns: the first one takes the width that the others
    // leave. The column must already exist, so this too follows setModel().
    m_languageView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // After the current row is set, so that building the widget switches no language.
    connect(m_languageView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &LanguageSelectionWidget::languageRowChanged);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(settings->getSetting(QStringLiteral("Language")).get(), &Setting::SettingChanged, this,
            &LanguageSelectionWidget::languageSettingChanged);
}

QString LanguageSelectionWidget::getSelectedLanguageKey() const
{
    return m_languageView->currentIndex().data(Qt::UserRole).toString();
}

void LanguageSelectionWidget::retranslate()
{
    m_helpUsLabel->setText(tr("Don't see your language or the quality is poor?<br/><a href=\"%1\">Help us with translations!</a>")
                               .arg(BuildConfig.translationsUrl));
    m_formatCheckbox->setText(tr("Use system regional standards"));
}

// Runs for a click or a key press, and also when languageSettingChanged() moves the row. That loop
// ends by itself, because setting the row that is already current emits no signal.
void LanguageSelectionWidget::languageRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current == previous)
        return;
    TranslationsModel* translations = launcherApplication()->translations();
    const QString key = current.data(Qt::UserRole).toString();
    translations->selectLanguage(key);
    translations->updateLanguage(key);
}

// Ignores the new value and asks the model for its selected index, so the row follows the model
// and not the raw setting.
void LanguageSelectionWidget::languageSettingChanged(const Setting&, const QVariant&)
{
    m_languageView->setCurrentIndex(launcherApplication()->translations()->selectedIndex());
}
