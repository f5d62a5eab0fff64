#pragma once

class QLabel;

// The rich-text label shows the address of a hovered web link (http or https) as its tool tip; other
// links leave the tool tip as it is.
void setupLinkToolTip(QLabel* label);
