#include "ui/settingspages/LanguageSelectionWidget.h"

#include "app/Application.h"
#include "services/TranslationsModel.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

LanguageSelectionWidget::LanguageSelectionWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("languageSelectionWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_languageView = new QListView(this);
    m_languageView->setObjectName(QStringLiteral("languageView"));
    m_helpLabel = new QLabel(this);
    m_helpLabel->setObjectName(QStringLiteral("helpUsLabel"));
    layout->addWidget(m_languageView);
    layout->addWidget(m_helpLabel);

    TranslationsModel* translations = launcherApplication()->translations();
    m_languageView->setModel(translations);
    const QString selected = translations->selectedLanguage();
    for (int row = 0; row < translations->rowCount(); ++row) {
        const QModelIndex index = translations->index(row);
        if (index.data().toString() == selected)
            m_languageView->setCurrentIndex(index);
    }
}

QString LanguageSelectionWidget::getSelectedLanguageKey() const
{
    const QModelIndex current = m_languageView->currentIndex();
    return current.isValid() ? current.data().toString() : QString();
}

void LanguageSelectionWidget::retranslate()
{
    m_helpLabel->setText(tr("More languages come with the translations."));
}
