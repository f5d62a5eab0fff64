/*
 * Turns a list of mods into text in a chosen format, shows it and saves or copies it. triggerImp()
 * is the centre: changes of format, check box or template lead to it, and it rebuilds the text in
 * m_finalText, which is what Copy and Save use, and for HTML and Markdown a rendered preview.
 * m_format equals the format box's index and picks between the built-in formats and Custom, where
 * the user's template makes the lines. Template and format box drive each other through signals,
 * so the order of assignments in these methods matters.
 */
#include "ui/dialogs/ExportToModListDialog.h"

#include "filesystem/FileIO.h"
#include "filesystem/Paths.h"
#include "platforms/Markdown.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/framework/WebLinks.h"
#include "utils/StringUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

// Templates shown for the built-in formats, as a start for a custom one. Custom has no entry, so
// looking it up gives an empty string.
const QHash<int, QString> ExportToModListDialog::exampleLines = {
    {ExportToModList::HTML, QStringLiteral("<li><a href=\"{url}\">{name}</a> [{version}] by {authors}</li>")},
    {ExportToModList::MARKDOWN, QStringLiteral("[{name}]({url}) [{version}] by {authors}")},
    {ExportToModList::PLAINTXT, QStringLiteral("{name} ({url}) [{version}] by {authors}")},
    {ExportToModList::JSON, QStringLiteral("{\"name\":\"{name}\",\"url\":\"{url}\",\"version\":\"{version}\",\"authors\":\"{authors}\"},")},
    {ExportToModList::CSV, QStringLiteral("{name},{url},{version},\"{authors}\"")},
};

ExportToModListDialog::ExportToModListDialog(QString name, QList<Mod*> mods, QWidget* parent)
    : QDialog(parent), m_mods(std::move(mods)), m_name(std::move(name))
{
    // The widgets must exist before they are connected, and enableCustom() picks the visible half
    // of the optional controls before the first triggerImp() fills the text.
    buildForm();
    enableCustom(false);
    connect(m_formatComboBox, &QComboBox::currentIndexChanged, this, &ExportToModListDialog::formatChanged);
    // Qt 6.4 has no checkStateChanged; stateChanged carries the same state.
    for (QCheckBox* box : {m_authorsCheckBox, m_versionCheckBox, m_urlCheckBox, m_filenameCheckBox})
        connect(box, &QCheckBox::stateChanged, this, &ExportToModListDialog::trigger);
    const QList<std::pair<QPushButton*, ExportToModList::OptionalDataValue>> placeholders{
        {m_authorsButton, ExportToModList::OptionalAuthors},
        {m_versionButton, ExportToModList::OptionalVersion},
        {m_urlButton, ExportToModList::OptionalUrl},
        {m_filenameButton, ExportToModList::OptionalFileName}};
    // extra is captured by value, since the list is gone when a button is clicked.
    for (const auto& [button, extra] : placeholders)
        connect(button, &QPushButton::clicked, this, [this, extra] { addExtra(extra); });
    connect(m_templateText, &QTextEdit::textChanged, this, &ExportToModListDialog::templateChanged);
    // The Copy button has no member, so it is found by object name; renaming it in buildForm()
    // would make this lookup null. Selecting the text shows the user what was copied.
    connect(findChild<QPushButton*>(QStringLiteral("copyButton")), &QPushButton::clicked, this, [this] {
        m_finalText->selectAll();
        QApplication::clipboard()->setText(m_finalText->toPlainText());
    });
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_buttonBox->button(QDialogButtonBox::Save)->setText(tr("Save"));
    triggerImp();
}

ExportToModListDialog::~ExportToModListDialog() = default;

void ExportToModListDialog::buildForm()
{
    setObjectName(QStringLiteral("ExportToModListDialog"));
    setWindowTitle(tr("Export Pack to ModList"));
    resize(650, 522);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* top = new QVBoxLayout;
    top->setObjectName(QStringLiteral("verticalLayout"));

    auto* settings = new QGroupBox(tr("Settings"), this);
    settings->setObjectName(QStringLiteral("groupBox_3"));
    auto* grid = new QGridLayout(settings);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* formatLabel = new QLabel(tr("Format"), settings);
    formatLabel->setObjectName(QStringLiteral("label"));
    m_formatComboBox = new QComboBox(settings);
    m_formatComboBox->setObjectName(QStringLiteral("formatComboBox"));
    // The order must follow the values of ExportToModList::Formats, with Custom last:
    // formatChanged() stores the index as the format without translating it.
    m_formatComboBox->addItems({tr("HTML"), tr("Markdown"), tr("Plaintext"), tr("JSON"), tr("CSV"), tr("Custom")});
    grid->addWidget(formatLabel, 0, 0);
    grid->addWidget(m_formatComboBox, 0, 1);

    auto* templateGroup = new QGroupBox(tr("Template"), settings);
    templateGroup->setObjectName(QStringLiteral("templateGroup"));
    templateGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* templateLayout = new QVBoxLayout(templateGroup);
    templateLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    m_templateText = new QTextEdit(templateGroup);
    m_templateText->setObjectName(QStringLiteral("templateText"));
    m_templateText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Pasted text loses its formatting, as a template is plain text.
    m_templateText->setAcceptRichText(false);
    m_templateText->setToolTip(
        tr("This text supports the following placeholders:\n{name}     - Mod name\n{mod_id}   - Mod ID\n{url}      - "
           "Mod URL\n{version}  - Mod version\n{authors}  - Mod authors"));
    templateLayout->addWidget(m_templateText);
    grid->addWidget(templateGroup, 1, 0);

    auto* options = new QGroupBox(tr("Optional Info"), settings);
    options->setObjectName(QStringLiteral("optionsGroup"));
    options->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    const auto checkBox = [options, optionsLayout](const char* objectName, const QString& text) {
        auto* box = new QCheckBox(text, options);
        box->setObjectName(QLatin1String(objectName));
        optionsLayout->addWidget(box);
        return box;
    };
    const auto button = [options, optionsLayout](const char* objectName, const QString& text) {
        auto* added = new QPushButton(text, options);
        added->setObjectName(QLatin1String(objectName));
        optionsLayout->addWidget(added);
        return added;
    };
    // Box and button of each pair share one column; enableCustom() shows one or the other.
    m_versionCheckBox = checkBox("versionCheckBox", tr("Version"));
    m_authorsCheckBox = checkBox("authorsCheckBox", tr("Authors"));
    m_urlCheckBox = checkBox("urlCheckBox", tr("URL"));
    m_filenameCheckBox = checkBox("filenameCheckBox", tr("Filename"));
    m_versionButton = button("versionButton", tr("Version"));
    m_authorsButton = button("authorsButton", tr("Authors"));
    m_urlButton = button("urlButton", tr("URL"));
    m_filenameButton = button("filenameButton", tr("Filename"));
    grid->addWidget(options, 1, 1);
    top->addWidget(settings);

    auto* result = new QGroupBox(tr("Result"), this);
    result->setObjectName(QStringLiteral("groupBox_4"));
    auto* resultLayout = new QHBoxLayout(result);
    resultLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_finalText = new QPlainTextEdit(result);
    m_finalText->setObjectName(QStringLiteral("finalText"));
    m_finalText->setReadOnly(true);
    m_finalText->setMinimumHeight(143);
    m_resultText = new QTextBrowser(result);
    m_resultText->setObjectName(QStringLiteral("resultText"));
    // Links in the preview come from the mods' metadata: only web pages open.
    WebLinks::guard(m_resultText);
    resultLayout->addWidget(m_finalText);
    resultLayout->addWidget(m_resultText);
    top->addWidget(result);

    auto* warning =
        new QLabel(tr("This depends on the mods' metadata. To ensure it is available, run an update on the instance. Installing the "
                      "updates isn't necessary."),
                   this);
    warning->setObjectName(QStringLiteral("warningLabel"));
    warning->setWordWrap(true);
    top->addWidget(warning);
    layout->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* copy = new QPushButton(tr("Copy"), this);
    copy->setObjectName(QStringLiteral("copyButton"));
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    // Save has the accept role, so it goes through accept() to done(), where the file is written.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(copy);
    bottom->addWidget(m_buttonBox);
    layout->addLayout(bottom);
}

void ExportToModListDialog::formatChanged(int index)
{
    // The box reports -1 when nothing is selected.
    if (index < 0 || index > Custom)
        return;
    enableCustom(index == Custom);
    m_resultText->setVisible(index == ExportToModList::HTML || index == ExportToModList::MARKDOWN);
    // Set before triggerImp(), which works from m_format; the template text it writes is then
    // compared with the new format's line in templateChanged().
    m_format = index;
    // From here on the template belongs to the user: triggerImp() stops replacing it, so it
    // survives a visit to another format and back.
    if (index == Custom)
        m_templateChanged = true;
    triggerImp();
}

// Joins the checked boxes into one set of flags: Authors and URL checked give OptionalAuthors |
// OptionalUrl, none an empty set.
ExportToModList::OptionalData ExportToModListDialog::optionalData() const
{
    ExportToModList::OptionalData data;
    if (m_authorsCheckBox->isChecked())
        data |= ExportToModList::OptionalAuthors;
    if (m_urlCheckBox->isChecked())
        data |= ExportToModList::OptionalUrl;
    if (m_versionCheckBox->isChecked())
        data |= ExportToModList::OptionalVersion;
    if (m_filenameCheckBox->isChecked())
        data |= ExportToModList::OptionalFileName;
    return data;
}

void ExportToModListDialog::triggerImp()
{
    // A custom list is made from the template alone; the check boxes are hidden and there is no
    // preview to fill.
    if (m_format == Custom) {
        m_finalText->setPlainText(ExportToModList::exportToModList(m_mods, m_templateText->toPlainText()));
        return;
    }
    // Custom is handled above, so m_format is a value of Formats here.
    const QString text = ExportToModList::exportToModList(m_mods, ExportToModList::Formats(m_format), optionalData());
    m_finalText->setPlainText(text);
    // The plain text above keeps the source; only the preview gets rendered HTML, so Markdown is
    // converted first.
    if (m_format == ExportToModList::HTML)
        m_resultText->setHtml(StringUtils::htmlListPatch(text));
    else if (m_format == ExportToModList::MARKDOWN)
        m_resultText->setHtml(StringUtils::htmlListPatch(markdownToHTML(text)));
    if (!m_templateChanged) {
        const QString example = exampleLines.value(m_format);
        // setPlainText() emits textChanged, which runs templateChanged() and this method once
        // more. The text then equals the example, so the second pass writes nothing and the
        // recursion ends.
        if (m_templateText->toPlainText() != example)
            m_templateText->setPlainText(example);
    }
}

// Takes the state that stateChanged sends but does not need it, as optionalData() reads the boxes.
void ExportToModListDialog::trigger(int)
{
    triggerImp();
}

// Runs for typed and for programmatic changes. Editing the HTML line, say deleting one character,
// makes it differ from the example and switches the box to Custom, which calls formatChanged().
// When triggerImp() itself has written the example, the texts are equal and the format stays.
// Under Custom the index is already set, so selecting it again emits nothing.
void ExportToModListDialog::templateChanged()
{
    if (m_templateText->toPlainText() != exampleLines.value(m_format))
        m_formatComboBox->setCurrentIndex(Custom);
    triggerImp();
}

// The two controls of a pair are not shown together: built-in formats take their extras from check
// boxes, a custom template gets them from buttons that insert a placeholder.
void ExportToModListDialog::enableCustom(bool custom)
{
    const QList<std::pair<QCheckBox*, QPushButton*>> pairs{{m_authorsCheckBox, m_authorsButton},
                                                           {m_versionCheckBox, m_versionButton},
                                                           {m_urlCheckBox, m_urlButton},
                                                           {m_filenameCheckBox, m_filenameButton}};
    for (const auto& [box, button] : pairs) {
        box->setHidden(custom);
        button->setVisible(custom);
    }
}

void ExportToModListDialog::addExtra(ExportToModList::OptionalData extra)
{
    if (m_format != Custom)
        return;
    static const QHash<int, QString> placeholders{{ExportToModList::OptionalAuthors, QStringLiteral("{authors}")},
                                                  {ExportToModList::OptionalUrl, QStringLiteral("{url}")},
                                                  {ExportToModList::OptionalVersion, QStringLiteral("{version}")},
                                                  {ExportToModList::OptionalFileName, QStringLiteral("{filename}")}};
    // Holds for one flag at a time, as the buttons pass it; a combination such as OptionalAuthors
    // | OptionalUrl has no entry and inserts nothing.
    const QString placeholder = placeholders.value(int(extra));
    // Goes in at the cursor, and the change of text rebuilds the list through templateChanged().
    if (!placeholder.isEmpty())
        m_templateText->insertPlainText(placeholder);
}

QString ExportToModListDialog::extension() const
{
    switch (m_format) {
        case ExportToModList::HTML:
            return QStringLiteral(".html");
        case ExportToModList::MARKDOWN:
            return QStringLiteral(".md");
        case ExportToModList::JSON:
            return QStringLiteral(".json");
        case ExportToModList::CSV:
            return QStringLiteral(".csv");
        // PLAINTXT and Custom both end here.
        default:
            return QStringLiteral(".txt");
    }
}

void ExportToModListDialog::done(int result)
{
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    const QString suggested = FS::PathCombine(QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                              FS::RemoveInvalidFilenameChars(m_name, QLatin1Char('-')) + extension());
    const QString output = QFileDialog::getSaveFileName(this, tr("Export %1").arg(m_name), suggested,
                                                        tr("File") + QStringLiteral(" (*.txt *.html *.md *.json *.csv)"));
    // Cancelling the file dialog keeps this dialog open; a chosen name is used as it comes back,
    // with no extension added.
    if (output.isEmpty())
        return;
    // Writes what m_finalText shows, as UTF-8, without building the list again. The result is
    // false on failure and then carries the error text.
    if (auto written = FS::write(output, m_finalText->toPlainText().toUtf8()); !written) {
        qCritical() << "Failed to save mod list file :" << written.error();
        // The dialog stays open with the list, so that another place can be chosen.
        CustomMessageBox::selectable(this, tr("Error"), tr("The mod list was not saved to %1:\n%2").arg(output, written.error()),
                                     QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText)
            ->exec();
        return;
    }
    QDialog::done(result);
}
