#pragma once
// The settings keep the standard font as plain data; the windows need a
// QFont. Both directions in one place, so that what the options dialog
// stores is what the main window shows.

#include "platform/FontDescription.h"

#include <QFont>

// The stored font on top of a window's own (a name the system lacks is
// substituted by Qt).
QFont StdFont(const TFontSpec &stored, QFont font);
// A chosen font as the settings keep it, with the stored colour.
TFontSpec StoredFont(const QFont &font, int color);
