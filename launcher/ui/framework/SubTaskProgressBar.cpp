/*
 * Passes texts and numbers straight on to the widgets of a generated form.
 */
#include "ui/framework/SubTaskProgressBar.h"

#include "ui_SubTaskProgressBar.h"

SubTaskProgressBar::SubTaskProgressBar(QWidget* parent) : QWidget(parent), ui(new Ui::SubTaskProgressBar)
{
    ui->setupUi(this);
}

SubTaskProgressBar::~SubTaskProgressBar()
{
    // This frees only the struct of pointers; the widgets are children of this one and go with it.
    delete ui;
}

SubTaskProgressBar* SubTaskProgressBar::create(QWidget* parent)
{
    return new SubTaskProgressBar(parent);
}

void SubTaskProgressBar::setStatus(const QString& status)
{
    ui->statusLabel->setText(status);
}

void SubTaskProgressBar::setDetails(const QString& details)
{
    ui->statusDetailsLabel->setText(details);
}

void SubTaskProgressBar::setRange(int minimum, int maximum)
{
    ui->progressBar->setRange(minimum, maximum);
}

void SubTaskProgressBar::setValue(int value)
{
    // QProgressBar ignores a value outside its range, so the range has to be set first.
    ui->progressBar->setValue(value);
}
