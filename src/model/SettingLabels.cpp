/*
 * Builds the label users read for a setting from its kind and channel. A setting's base name comes
 * from a fixed table of untranslated texts that are marked for extraction and translated only when
 * a label is built. Where the kind falls in the kind order then decides whether the label speaks
 * of an analog input, a ramp or a valve. Parameter kinds with one label per channel, and kinds
 * missing from the table, bypass it.
 */
#include "model/SettingLabels.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace {

// Uses the same "Setting" context the table's texts are marked in, so table names and sentence
// patterns translate alike.
QString Tr(const char *text)
{
  return QCoreApplication::translate("Setting", text);
}

constexpr std::array<std::pair<TParamTypes, const char *>, 32> Names{{
  {ptAnaTyp, QT_TRANSLATE_NOOP("Setting", "Input type")},
  {ptAnaMxxp, QT_TRANSLATE_NOOP("Setting", "Error top")},
  {ptAnaMxp, QT_TRANSLATE_NOOP("Setting", "Max. positive")},
  {ptAnaMnp, QT_TRANSLATE_NOOP("Setting", "Min. positive")},
  {ptAnaMnn, QT_TRANSLATE_NOOP("Setting", "Min. negative")},
  {ptAnaMxn, QT_TRANSLATE_NOOP("Setting", "Max. negative")},
  {ptAnaMxxn, QT_TRANSLATE_NOOP("Setting", "Error bottom")},
  {ptAnaPxp, QT_TRANSLATE_NOOP("Setting", "Scale max. positive")},
  {ptAnaPnp, QT_TRANSLATE_NOOP("Setting", "Scale min. positive")},
  {ptAnaNnp, QT_TRANSLATE_NOOP("Setting", "Scale min. negative")},
  {ptAnaNxp, QT_TRANSLATE_NOOP("Setting", "Scale max. negative")},
  {ptAnaExp, QT_TRANSLATE_NOOP("Setting", "Filter time")},
  {ptDither, QT_TRANSLATE_NOOP("Setting", "Dither")},
  {ptDitherAmp, QT_TRANSLATE_NOOP("Setting", "Dither amplitude")},
  {ptDitherFreq, QT_TRANSLATE_NOOP("Setting", "Dither frequency")},
  {ptAMaxMa, QT_TRANSLATE_NOOP("Setting", "I-max")},
  {ptAMinMa, QT_TRANSLATE_NOOP("Setting", "I-min")},
  {ptAIprMa, QT_TRANSLATE_NOOP("Setting", "I-prep")},
  {ptR20, QT_TRANSLATE_NOOP("Setting", "Resistor")},
  {ptDoub, QT_TRANSLATE_NOOP("Setting", "Twin coil")},
  {ptPWM, QT_TRANSLATE_NOOP("Setting", "PWM")},
  {ptNormalDither, QT_TRANSLATE_NOOP("Setting", "Normal dither")},
  {ptAnaRampPu, QT_TRANSLATE_NOOP("Setting", "Positive up 1")},
  {ptAnaRampPd, QT_TRANSLATE_NOOP("Setting", "Positive down 1")},
  {ptAnaRampNu, QT_TRANSLATE_NOOP("Setting", "Negative up 1")},
  {ptAnaRampNd, QT_TRANSLATE_NOOP("Setting", "Negative down 1")},
  {ptAnaRampDi, QT_TRANSLATE_NOOP("Setting", "Distance 1")},
  {ptAnaRampPu2, QT_TRANSLATE_NOOP("Setting", "Positive up 2")},
  {ptAnaRampPd2, QT_TRANSLATE_NOOP("Setting", "Positive down 2")},
  {ptAnaRampNu2, QT_TRANSLATE_NOOP("Setting", "Negative up 2")},
  {ptAnaRampNd2, QT_TRANSLATE_NOOP("Setting", "Negative down 2")},
  {ptAnaRampDi2, QT_TRANSLATE_NOOP("Setting", "Distance 2")},
}};

// Linear search in which the first match wins; nullptr for a kind not in the table, which the
// caller takes as a kind without an editor name.
const char *NameOf(TParamTypes kind)
{
  for (const auto &[k, name] : Names)
    if (k == kind)
      return name;
  return nullptr;
}

} // namespace

QString SettingLabel(TParamTypes kind, int channel)
{
  switch (kind) {
  case ptUserParam: return Tr("User parameter %1").arg(channel);
  case ptSecretParam: return Tr("Secret parameter %1").arg(channel);
  case ptVadida: return Tr("Vadida parameter %1").arg(channel);
  default: break;
  }
  const char *name = NameOf(kind);
  // Untranslated fallback built from the identifier, e.g. ptReg with channel 3 gives "ptReg 3".
  if (name == nullptr)
    return QStringLiteral("%1 %2").arg(ParamTypeName(kind)).arg(channel);
  // Relies on the enum order: every kind numbered from ptAnaTyp to ptAnaExp counts as an analog
  // input setting, likewise for the ramp span below, and any other named kind (ptDither, ptR20) is
  // labelled as a valve setting.
  if (kind >= ptAnaTyp && kind <= ptAnaExp)
    return Tr("%1 of analog input %2").arg(Tr(name)).arg(channel);
  if (kind >= ptAnaRampPu && kind <= ptAnaRampDi2)
    return Tr("%1 of ramp %2").arg(Tr(name)).arg(channel);
  return Tr("%1 of valve %2").arg(Tr(name)).arg(channel);
}
