#include "ui/instancepages/ScreenshotsPage.h"

ScreenshotsPage::ScreenshotsPage(QString path, QWidget* parent) : QMainWindow(parent), m_folder(std::move(path)) {}

ScreenshotsPage::~ScreenshotsPage() = default;
