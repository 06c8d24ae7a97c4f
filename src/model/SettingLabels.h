#pragma once
// The names users read for the settings an editor changes ("Filter time of
// analog input 5"), in the current language. Files, the journal's columns
// and the command line keep the kinds' identifiers ("ptAnaExp"); these are
// for sentences such as the Undo command's text.

#include "model/ParamTypes.h"

#include <QString>

// The kind's identifier and channel ("ptReg 3") for kinds no editor sets.
QString SettingLabel(TParamTypes kind, int channel);
