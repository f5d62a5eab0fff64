#pragma once

#include <QDialog>
#include <QString>

class BasePageProvider;
class PageContainer;

// The pages of one provider in a modal dialog with OK, Cancel and Help; OK and the window's close
// button apply every page, Cancel and Escape none. It remembers its size in "PagedGeometry".
class PageDialog : public QDialog {
    Q_OBJECT

public:
    explicit PageDialog(BasePageProvider* pageProvider, QString defaultId = QString(), QWidget* parent = nullptr);
    ~PageDialog() override = default;

Q_SIGNALS:
    // Every page has applied its edits.
    void applied();

public Q_SLOTS:
    void accept() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool handleClose();

    PageContainer* m_container = nullptr;
};
