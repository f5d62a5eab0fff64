#pragma once

#include <QModelIndexList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

class QDialog;
class QFileInfo;
class QDialogButtonBox;
class QLayout;
class QListView;
class QWidget;

// Small user-interface helpers that several windows share.
namespace GuiUtil {

// What the user's desktop calls its trash.
QString trashName();

// The build's display name in place of the "%1" of the widget's text and tool tip: forms cannot name the
// program themselves. Called again after each retranslation of the form.
void nameTheProgram(QWidget* widget);

// Uploads the log to the paste service of "PastebinType" and "PastebinCustomAPIBase" after asking the user,
// under a progress dialog. The value holds the link (also put on the clipboard) after an upload; no link when
// the user declined or the upload failed (a failure has been shown). The error says why the upload could not
// be set up or brought no link.
std::expected<std::optional<QString>, QString> uploadPaste(const QString& name, const QString& text, QWidget* parent);
// The same for the whole file, read as UTF-8; a file that cannot be read gives its read error.
std::expected<std::optional<QString>, QString> uploadPaste(const QString& name, const QFileInfo& file, QWidget* parent);

// The rows of the items that show in the view's viewport, for a view that lays its rows out in order.
QModelIndexList rowsInView(const QListView* view);

// Puts the text on the clipboard, scrubbed of private values first.
void setClipboardText(QString text);

// Lays the dialog out as its content above OK and Cancel, which accept and reject it; returns the buttons.
QDialogButtonBox* layOutWithOkCancel(QDialog* dialog, QLayout* content);
QDialogButtonBox* layOutWithOkCancel(QDialog* dialog, QWidget* content);

// The file choosers remember the folder they showed last for each context key (a short word naming what is
// picked) for the run of the program, and offer the user's common folders in their side bar.

// The one existing file chosen; a null string when cancelled.
QString browseForFile(const QString& context, const QString& caption, const QString& filter, const QString& defaultPath, QWidget* parent);
// The existing files chosen; empty when cancelled.
QStringList browseForFiles(const QString& context,
                           const QString& caption,
                           const QString& filter,
                           const QString& defaultPath,
                           QWidget* parent);
// The existing folder chosen; a null string when cancelled.
QString browseForFolder(const QString& context, const QString& caption, const QString& defaultPath, QWidget* parent);

// What a file chooser was about to show.
struct FileChooserRequest {
    enum class Mode { OneFile, Files, Folder };
    QString context;
    QString caption;
    QString filter;
    QString startFolder;  // empty: the dialog's own default
    QList<QUrl> sideBar;
    Mode mode = Mode::OneFile;
};

// What the user did in its place: the chosen paths (empty when cancelled) and the folder shown at the end.
struct FileChooserAnswer {
    QStringList paths;
    QString shownFolder;
};

// Answers every file chooser in place of its modal dialog while set (tests); an empty function removes it.
using FileChooserHook = std::function<FileChooserAnswer(const FileChooserRequest&)>;
void setFileChooserHook(FileChooserHook hook);

}  // namespace GuiUtil
