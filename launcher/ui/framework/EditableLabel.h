#pragma once

#include <QString>
#include <QWidget>

class QTextEdit;

// A centred label that becomes an editor while it has the focus; an edit that comes back changed is
// reported, Escape puts the old text back.
class EditableLabel : public QWidget {
    Q_OBJECT

public:
    explicit EditableLabel(QWidget* parent = nullptr);

    // Shows the text; the text remembered for Escape stays as it was.
    void setText(const QString& text);

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyEditorSheet();
    void updatePalette();
    void showCentred(const QString& text);
    void fitHeight();
    void fitHeightLater();

    QTextEdit* m_edit = nullptr;
    QString m_textBeforeEdit;
};
