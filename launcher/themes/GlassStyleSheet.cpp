/*
 * Holds the complete style sheet of the glass look as one constant string. The sheet goes from
 * windows and general text through menus, tool bars, buttons, inputs, item views and tabs to
 * scroll bars, indicators and tooltips. Its colours are fixed values that do not follow the
 * palette, so a change of tint has to be made in each rule that uses it. Rules depend on each
 * other through selector weight and, at equal weight, through their order, so moving a block can
 * change the look of controls it does not seem to touch.
 */
#include "themes/GlassStyleSheet.h"

// Takes no input and reads no state, so each call gives the same text. Order settles ties: a
// disabled default button matches both QPushButton:default and QPushButton:disabled at equal
// weight, and turns grey because the disabled rule comes later. Weight settles the rest:
// QWidget:disabled outranks the plain QToolButton colour although it stands earlier, because a
// state adds weight. Likewise the two-part selectors for editors inside item views beat the
// general QLineEdit:focus rule, which keeps the focus frame out of one-line rows.
QString glassStyleSheet()
{
    // The raw string ends only at the closing parenthesis followed by the css delimiter, so quotes
    // and parentheses in the sheet need no escaping. Gradient coordinates are fractions of the
    // painted box: the stops at 0.48 and 0.50 put the gel's break into 2 percent of the height,
    // one pixel on a control 50 pixels high. Some widths belong together: a combo box pads 26px on
    // the right for a 22px drop-down, and a tool button with a menu part pads 20px for an 18px
    // one. That padding-right must stay after the shared padding shorthand, which would otherwise
    // reset it.
    return QStringLiteral(
        R"css(/* The glass look of the launcher. Its images are compiled in at the root of the resources; the animated glow
over push buttons, check boxes and combo boxes comes from the glass style. Later rules override earlier ones
of the same weight. */

/* Windows: a diagonal wash from sky blue into pale emerald. */
QMainWindow, QDialog, QWizard {
    background: qlineargradient(x1: 0, y1: 0, x2: 0.25, y2: 1,
        stop: 0 #EDF9FF,
        stop: 0.45 #D6F0FC,
        stop: 0.80 #CCF3F2,
        stop: 1 #DCF8EC);
    color: #0C2B44;
}

/* Text and selections everywhere else follow the window colours. */
QWidget {
    color: #0C2B44;
    selection-background-color: #24A0ED;
    selection-color: #FFFFFF;
}

/* Every control shows when it is off: the colours above would hide the faded palette. */
QWidget:disabled {
    color: #6B94AD;
}

/* Menu bar and menus: every surface is a gel, pale above and saturated below the break. */
QMenuBar {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FAFEFF,
        stop: 0.48 #DCF2FD,
        stop: 0.50 #BFE6FA,
        stop: 1 #DAF5FB);
    border-bottom: 1px solid #7CC2E8;
    padding: 2px 6px;
}

QMenuBar::item {
    background: transparent;
    padding: 4px 10px;
    border-radius: 6px;
}

QMenuBar::item:selected {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 0.48 #BFE9FF,
        stop: 0.50 #7AD2FA,
        stop: 1 #B8F0FA);
    border: 1px solid #48B0E6;
}

QMenu {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 rgba(250, 254, 255, 245),
        stop: 1 rgba(226, 245, 253, 245));
    border: 1px solid #6FBBE2;
    border-radius: 8px;
    padding: 5px;
}

QMenu::item {
    padding: 6px 24px 6px 14px;
    border-radius: 6px;
    margin: 1px 2px;
}

QMenu::item:selected {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #9CE4FF,
        stop: 0.48 #3EB8F4,
        stop: 0.50 #1A9EE8,
        stop: 1 #3CD2C8);
    color: #FFFFFF;
}

QMenu::right-arrow {
    image: url(:/quor_arrow_right.svg);
    width: 10px;
    height: 10px;
}

/* A checked entry: its icon sits in an emerald frame, or, without an icon, an emerald mark stands before it. */
QMenu::icon:checked, QMenu::indicator:checked {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #A6FFCE,
        stop: 0.48 #35D488,
        stop: 0.50 #12B56C,
        stop: 1 #4AE6A2);
    border: 1px solid #0E8F56;
    border-radius: 4px;
}

QMenu::icon:checked {
    padding: 2px;
}

QMenu::indicator:checked {
    width: 14px;
    height: 14px;
    image: url(:/quor_check.svg);
}

QMenu::separator {
    height: 1px;
    background: #A9DBF0;
    margin: 4px 8px;
}

/* Tool bars and their buttons; the glow of the glass style is drawn over these. */
QToolBar {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #F8FDFF,
        stop: 0.47 #D4EEFC,
        stop: 0.50 #B4E2F9,
        stop: 1 #D9F5FA);
    border: 1px solid #7EC4E8;
    border-radius: 6px;
    spacing: 4px;
    padding: 4px 6px;
}

QToolBar::separator {
    width: 1px;
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 rgba(255, 255, 255, 0),
        stop: 0.50 #6EB8DF,
        stop: 1 rgba(255, 255, 255, 0));
    margin: 4px 4px;
}

QToolButton {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 rgba(255, 255, 255, 185),
        stop: 0.48 rgba(225, 245, 255, 145),
        stop: 0.50 rgba(188, 232, 252, 145),
        stop: 1 rgba(226, 249, 252, 175));
    border: 1px solid rgba(112, 188, 228, 160);
    border-radius: 7px;
    padding: 2px 6px;
    color: #0B2E4A;
}

/* A button with a menu part keeps room for its arrow. */
QToolButton[popupMode="1"] {
    padding-right: 20px;
}

QToolButton::menu-button {
    width: 18px;
    border-left: 1px solid rgba(112, 188, 228, 165);
    border-top-right-radius: 6px;
    border-bottom-right-radius: 6px;
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 rgba(255, 255, 255, 200),
        stop: 0.48 rgba(218, 242, 254, 170),
        stop: 0.50 rgba(176, 226, 250, 175),
        stop: 1 rgba(216, 246, 252, 195));
}

QToolButton::menu-button:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 0.46 #D5F5FF,
        stop: 0.50 #86DAFA,
        stop: 1 #B8F5EA);
}

QToolButton::menu-button:pressed {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #79D2FA,
        stop: 0.50 #1A96E0,
        stop: 1 #35CBBF);
}

QToolButton::menu-arrow {
    image: url(:/quor_arrow_down.svg);
    width: 10px;
    height: 10px;
}

QToolButton::menu-indicator {
    image: url(:/quor_arrow_down.svg);
    subcontrol-origin: padding;
    subcontrol-position: right center;
    right: 4px;
    width: 10px;
    height: 10px;
}

QToolButton:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 0.46 #D5F5FF,
        stop: 0.50 #86DAFA,
        stop: 1 #B8F5EA);
    border: 1px solid #26A6E8;
}

QToolButton:pressed, QToolButton:checked {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #79D2FA,
        stop: 0.48 #2BA8EB,
        stop: 0.50 #1590DC,
        stop: 1 #35CBBF);
    border: 1px solid #0F7AC0;
    color: #FFFFFF;
}

/* Push buttons: blue at rest, teal under the pointer, emerald when they are the default. */
QPushButton {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 0.46 #E2F5FE,
        stop: 0.50 #B8E4FA,
        stop: 0.92 #D4F4FB,
        stop: 1 #EFFCFF);
    border: 1px solid #63B3DE;
    border-radius: 8px;
    padding: 5px 14px;
    color: #0B2E4A;
    font-weight: 500;
    min-height: 20px;
}

QPushButton:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 0.45 #D6F9F3,
        stop: 0.50 #80E2D4,
        stop: 0.92 #B4F4E6,
        stop: 1 #E8FFF9);
    border: 1px solid #1CA8A0;
    color: #063547;
}

QPushButton:pressed {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #6BCBF7,
        stop: 0.48 #249CE2,
        stop: 0.50 #1385CF,
        stop: 1 #39C8BF);
    border: 1px solid #0D6EB0;
    color: #FFFFFF;
}

/* A deep gel so the white text reads; no bolder text, because a button that becomes the default after it is
   shown (a wizard's Finish) keeps the width measured for the lighter one. */
QPushButton:default {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #5BCB96,
        stop: 0.45 #1C9F62,
        stop: 0.50 #0B844C,
        stop: 0.92 #12975A,
        stop: 1 #2BB174);
    border: 1px solid #0A6E40;
    color: #FFFFFF;
}

QPushButton:default:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #66D6A1,
        stop: 0.45 #22AD6C,
        stop: 0.50 #0E9255,
        stop: 1 #33BD7E);
    border: 1px solid #085E37;
}

/* Disabled buttons lose the gel, so they read as unavailable. */
QPushButton:disabled {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #F2F9FC,
        stop: 1 #DDEEF6);
    border: 1px solid #B0D4E6;
    color: #6B94AD;
}

/* Input fields: nearly white, framed in blue, a stronger frame while focused. */
QLineEdit, QSpinBox, QDoubleSpinBox, QComboBox, QTextEdit, QPlainTextEdit {
    background: rgba(255, 255, 255, 232);
    border: 1px solid #82C3E4;
    border-radius: 7px;
    padding: 4px 8px;
    color: #0C2B44;
}

QComboBox {
    padding-right: 26px;
}

QLineEdit:focus,
QSpinBox:focus,
QDoubleSpinBox:focus,
QComboBox:focus,
QTextEdit:focus,
QPlainTextEdit:focus {
    background: #FFFFFF;
    border: 1.5px solid #1DA1F2;
}

/* An editor opened in a list, tree or table keeps to the height of its row, on white over the row; one line
   high, it has no room for a frame. */
QAbstractItemView QLineEdit,
QAbstractItemView QTextEdit,
QAbstractItemView QPlainTextEdit,
QAbstractItemView QSpinBox,
QAbstractItemView QDoubleSpinBox {
    background: #FFFFFF;
    padding: 0px 2px;
    border-radius: 4px;
}

QAbstractItemView QLineEdit,
QAbstractItemView QLineEdit:focus,
QAbstractItemView QSpinBox,
QAbstractItemView QSpinBox:focus,
QAbstractItemView QDoubleSpinBox,
QAbstractItemView QDoubleSpinBox:focus {
    border: none;
    border-radius: 2px;
}

/* A button in a row, such as a narrow browse button, keeps its caption in the width it is given. */
QAbstractItemView QPushButton {
    padding: 0px 2px;
    min-height: 0px;
    border-radius: 5px;
}

/* The drop-down part and the spin buttons are small gels of their own. */
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 22px;
    border-left: 1px solid #9AD0EC;
    border-top-right-radius: 6px;
    border-bottom-right-radius: 6px;
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 0.48 #D8F1FD,
        stop: 0.50 #B4E2F9,
        stop: 1 #D9F5FA);
}

QComboBox::drop-down:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 0.48 #CCF5F0,
        stop: 0.50 #86E0D6,
        stop: 1 #BDF5EC);
}

QComboBox::down-arrow {
    image: url(:/quor_arrow_down.svg);
    width: 11px;
    height: 11px;
}

QSpinBox::up-button, QDoubleSpinBox::up-button {
    subcontrol-origin: border;
    subcontrol-position: top right;
    width: 18px;
    border-left: 1px solid #9AD0EC;
    border-bottom: 1px solid #9AD0EC;
    border-top-right-radius: 6px;
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 1 #CBEBFA);
}

QSpinBox::down-button, QDoubleSpinBox::down-button {
    subcontrol-origin: border;
    subcontrol-position: bottom right;
    width: 18px;
    border-left: 1px solid #9AD0EC;
    border-bottom-right-radius: 6px;
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #E0F5FE,
        stop: 1 #B8E3F9);
}

QSpinBox::up-arrow, QDoubleSpinBox::up-arrow {
    image: url(:/quor_arrow_up.svg);
    width: 9px;
    height: 9px;
}

QSpinBox::down-arrow, QDoubleSpinBox::down-arrow {
    image: url(:/quor_arrow_down.svg);
    width: 9px;
    height: 9px;
}

/* The list a combo box opens. */
QComboBox QAbstractItemView {
    background: #F4FBFF;
    border: 1px solid #6FBBE2;
    border-radius: 6px;
    selection-background-color: #24A0ED;
    selection-color: #FFFFFF;
}

/* Item views: a light pane with rounded corners. */
QListView, QTreeView, QTableView {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 rgba(252, 254, 255, 232),
        stop: 0.70 rgba(238, 249, 255, 224),
        stop: 1 rgba(226, 248, 246, 224));
    alternate-background-color: rgba(218, 242, 253, 140);
    border: 1px solid #82C5E6;
    border-radius: 10px;
    padding: 4px;
    outline: none;
}

QListView::item {
    border-radius: 7px;
    padding: 3px 5px;
}

/* Rows of trees and tables stay joined across their columns. */
QTreeView::item, QTableView::item {
    border-radius: 0px;
    padding: 3px 5px;
}

QListView::item:hover, QTreeView::item:hover, QTableView::item:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 rgba(224, 248, 255, 220),
        stop: 1 rgba(178, 234, 252, 200));
}

QListView::item:selected, QTreeView::item:selected, QTableView::item:selected {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #8CE0FF,
        stop: 0.48 #30B0F2,
        stop: 0.50 #1896E2,
        stop: 1 #35C9C8);
    color: #FFFFFF;
}

/* Column headers. */
QHeaderView::section {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 0.48 #DBF2FD,
        stop: 0.50 #BCE4F9,
        stop: 1 #DDF6FB);
    border: none;
    border-right: 1px solid #8ECAE8;
    border-bottom: 1px solid #8ECAE8;
    padding: 5px 8px;
    font-weight: 600;
    color: #0D3554;
}

/* Tabs: the selected tab joins its pane without a line between them. */
QTabWidget::pane {
    background: rgba(246, 252, 255, 218);
    border: 1px solid #7EC3E6;
    border-radius: 9px;
    top: -1px;
}

QTabBar::tab {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #EDF9FF,
        stop: 0.50 #CBE9FA,
        stop: 1 #B8E1F7);
    border: 1px solid #82C2E4;
    border-bottom: none;
    border-top-left-radius: 8px;
    border-top-right-radius: 8px;
    padding: 6px 14px;
    margin-right: 3px;
    color: #164466;
}

QTabBar::tab:selected {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 0.48 #E0F5FF,
        stop: 0.50 #C2EBFC,
        stop: 1 #F2FBFF);
    border: 1px solid #3AA6E2;
    border-bottom: 1px solid #F2FBFF;
    color: #082B47;
    font-weight: 600;
}

QTabBar::tab:hover:!selected {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 0.50 #C8F4EE,
        stop: 1 #A8EBE3);
}

/* Group boxes: a translucent card with its title on a small band. */
QGroupBox {
    background: rgba(248, 253, 255, 195);
    border: 1px solid #88C8E8;
    border-radius: 10px;
    margin-top: 12px;
    padding: 10px 8px 8px 8px;
    font-weight: 600;
    color: #0B3A5E;
}

QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 12px;
    padding: 0px 6px;
    background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0,
        stop: 0 #E8F8FF,
        stop: 1 #DCF8F2);
    border-radius: 4px;
}

/* Progress: an emerald gel fills a pale trough. */
QProgressBar {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #DCEFF9,
        stop: 0.50 #EFF9FE,
        stop: 1 #FFFFFF);
    border: 1px solid #6FBBE2;
    border-radius: 8px;
    text-align: center;
    color: #08304A;
    font-weight: 600;
    min-height: 18px;
}

QProgressBar::chunk {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #C8FFE0,
        stop: 0.45 #52E595,
        stop: 0.50 #15BF63,
        stop: 0.90 #36DC85,
        stop: 1 #7FF5B5);
    border-radius: 7px;
}

/* Scroll bars: a slim translucent groove without arrow buttons. */
QScrollBar:vertical {
    background: rgba(210, 238, 252, 130);
    width: 12px;
    margin: 2px;
    border-radius: 6px;
}

QScrollBar::handle:vertical {
    background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0,
        stop: 0 #BDE8FC,
        stop: 0.48 #69C4F2,
        stop: 0.52 #46B2EB,
        stop: 1 #9CE0F8);
    border: 1px solid #45A9DE;
    border-radius: 5px;
    min-height: 28px;
}

QScrollBar::handle:vertical:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0,
        stop: 0 #9EF5DF,
        stop: 0.50 #2CC7B8,
        stop: 1 #7AECE2);
    border: 1px solid #1BA89C;
}

QScrollBar::add-line:vertical,
QScrollBar::sub-line:vertical,
QScrollBar::add-page:vertical,
QScrollBar::sub-page:vertical {
    background: none;
    border: none;
    height: 0px;
}

QScrollBar:horizontal {
    background: rgba(210, 238, 252, 130);
    height: 12px;
    margin: 2px;
    border-radius: 6px;
}

QScrollBar::handle:horizontal {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #BDE8FC,
        stop: 0.48 #69C4F2,
        stop: 0.52 #46B2EB,
        stop: 1 #9CE0F8);
    border: 1px solid #45A9DE;
    border-radius: 5px;
    min-width: 28px;
}

QScrollBar::handle:horizontal:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #9EF5DF,
        stop: 0.50 #2CC7B8,
        stop: 1 #7AECE2);
    border: 1px solid #1BA89C;
}

QScrollBar::add-line:horizontal,
QScrollBar::sub-line:horizontal,
QScrollBar::add-page:horizontal,
QScrollBar::sub-page:horizontal {
    background: none;
    border: none;
    width: 0px;
}

/* Check boxes and radio buttons, also those inside item views; checked ones turn emerald. */
QCheckBox::indicator,
QRadioButton::indicator,
QTreeView::indicator,
QTableView::indicator,
QListView::indicator {
    width: 16px;
    height: 16px;
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 1 #D6EFFC);
    border: 1px solid #64B2DC;
}

QCheckBox::indicator, QTreeView::indicator, QTableView::indicator, QListView::indicator {
    border-radius: 4px;
}

QRadioButton::indicator {
    border-radius: 8px;
}

QCheckBox::indicator:hover,
QRadioButton::indicator:hover,
QTreeView::indicator:hover,
QTableView::indicator:hover,
QListView::indicator:hover {
    border: 1px solid #1CA3E8;
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 1 #BFEAFD);
}

QCheckBox::indicator:checked,
QTreeView::indicator:checked,
QTableView::indicator:checked,
QListView::indicator:checked {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #A6FFCE,
        stop: 0.48 #35D488,
        stop: 0.50 #12B56C,
        stop: 1 #4AE6A2);
    border: 1px solid #0E8F56;
    image: url(:/quor_check.svg);
}

QCheckBox::indicator:indeterminate,
QTreeView::indicator:indeterminate,
QTableView::indicator:indeterminate,
QListView::indicator:indeterminate {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #A6FFCE,
        stop: 0.48 #35D488,
        stop: 0.50 #12B56C,
        stop: 1 #4AE6A2);
    border: 1px solid #0E8F56;
    image: url(:/quor_indeterminate.svg);
}

QRadioButton::indicator:checked {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #A6FFCE,
        stop: 0.48 #35D488,
        stop: 0.50 #12B56C,
        stop: 1 #4AE6A2);
    border: 1px solid #0E8F56;
    image: url(:/quor_radio_dot.svg);
}

/* Status bar, tooltips and splitter handles. */
QStatusBar {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #E4F5FE,
        stop: 1 #C6E9FA);
    border-top: 1px solid #84C6E8;
    color: #0E3756;
}

QToolTip {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
        stop: 0 #FFFFFF,
        stop: 1 #D6F1FC);
    border: 1px solid #4EB0E2;
    border-radius: 6px;
    padding: 4px 8px;
    color: #0B2E4A;
}

QSplitter::handle {
    background: rgba(126, 196, 232, 110);
    border-radius: 2px;
}

QSplitter::handle:hover {
    background: #2AA9EB;
}

)css");
}
