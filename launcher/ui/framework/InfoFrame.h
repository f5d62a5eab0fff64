#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class QColor;
class QLabel;
class QMessageBox;
class QPixmap;
class DataPack;
class Mod;
class Resource;
class TexturePack;

namespace Ui {
class InfoFrame;
}

// The panel beside a resource list that shows the selected item: icon, linked name with authors,
// description, where to report issues and the licence. Long descriptions and licences are cut short
// and end in a "..." link to the full text. The frame hides itself while it has nothing to show.
class InfoFrame : public QFrame {
    Q_OBJECT

public:
    explicit InfoFrame(QWidget* parent = nullptr);
    ~InfoFrame() override;

    // Every part from the mod: linked name with authors, description, icon, licences, issue tracker.
    void updateWithMod(Mod& mod);
    // The resource's name, linked to its homepage; the icon is hidden and the other parts stay.
    void updateWithResource(const Resource& resource);
    // Linked name, description (shown even when empty) and icon; licence and issue tracker stay.
    void updateWithDataPack(DataPack& pack);
    void updateWithTexturePack(TexturePack& pack);

    // Empties every part; the frame ends hidden.
    void clear();

    // Each setter shows its part, or hides it for an empty text (a null picture).
    void setName(const QString& name);
    void setDescription(const QString& description);
    void setImage(const QPixmap& image);
    void setLicense(const QString& license);
    void setIssueTracker(const QString& issueTracker);

    void resetScroll();
    // Hidden exactly when the name, description, licence and issue-tracker parts all are.
    void updateHiddenState();

    // Rich text of a text with the game's "§" formatting codes. The text itself is escaped, so names and
    // descriptions from mods and packs show as written instead of as markup.
    static QString renderColorCodes(const QString& text);
    // The same for rich text that is already safe to show (a pack description): nothing is escaped.
    static QString renderColorCodesInHtml(const QString& html);
    // The rich text with each colour it names darkened (on a light background) or lightened (on a dark one)
    // until it reads on the background.
    static QString readableOn(const QString& html, const QColor& background);

protected:
    // A new palette (a theme switch) shows the name and description again in colours that read on it.
    void changeEvent(QEvent* event) override;

public Q_SLOTS:
    void descriptionEllipsisHandler(QString link);
    void licenseEllipsisHandler(QString link);
    void boxClosed(int result);

private:
    // The description as rich text.
    void updateWithPack(Resource& pack, const QString& description);
    // The resource's icon at 64 x 64, else its fallback icon while the icon loads.
    void showIconOf(Resource& resource);
    void linkActivated(QLabel* label, const QString& link);
    // Shows the text in the one full-text box, opening it when none is open.
    void showFullText(const QString& text);

    // The colours of the game's codes, made to read on the frame's background.
    QString readable(const QString& html) const;

    Ui::InfoFrame* ui;
    // The name and description as they were last passed in.
    QString m_name;
    QString m_description;
    // The last description and licence that had to be cut short, as they were passed in.
    QString m_fullDescriptionText;
    QString m_fullLicenseText;
    // While its text is cut short, a label's links open the full text.
    bool m_descriptionCut = false;
    bool m_licenseCut = false;
    QPointer<QMessageBox> m_fullTextBox;
};
