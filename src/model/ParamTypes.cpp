#include "model/ParamTypes.h"

#include <array>

namespace {

// One run of consecutive controller addresses that belongs to one kind.
//
// The table below is the only place that knows the controller's address map:
// ParamFromAddress walks it top to bottom and takes the first block that holds
// the address, ParamAddress picks the kind's block by channel. Several blocks
// overlap on purpose (see the secret parameters), so the order of the rows is
// part of the map and must not be sorted.
struct TParamBlock {
  TParamTypes Kind;
  int Start;         // address of the block's first word
  int Width;         // number of words the decoder accepts
  int FirstChannel;  // channel held by the first word
  int PerWord;       // channels per word; 0 for a kind with one value only
  bool Encodes;      // false: decoded only, ParamAddress never gives this block
};

constexpr TParamBlock Single(TParamTypes kind, int address, int width = 1)
{
  return {kind, address, width, 0, 0, true};
}

constexpr TParamBlock Run(TParamTypes kind, int start, int width, int firstChannel = 0)
{
  return {kind, start, width, firstChannel, 1, true};
}

constexpr TParamBlock Packed(TParamTypes kind, int start, int width, int perWord)
{
  return {kind, start, width, 0, perWord, true};
}

constexpr TParamBlock DecodeOnly(TParamTypes kind, int start, int width, int perWord = 1)
{
  return {kind, start, width, 0, perWord, false};
}

// Analog input settings: 32 inputs on the base board, 16 more from the
// extensions in a second area. The firmware does not lay the kinds out in
// ordinal order (ptAnaMnp comes last, ptAnaNxp before ptAnaNnp).
constexpr int AnaFirstWidth = 32;
constexpr int AnaSecondWidth = 16;
// Ramp times: 48 ramps first, 16 more in a second area; ptAnaRampNd sits before
// ptAnaRampNu in both.
constexpr int RampFirstWidth = 48;
constexpr int RampSecondWidth = 16;

constexpr std::array ParamBlocks = {
  // The controller mirrors the computed analog values at the very bottom of
  // its map; we only ever address them at 400.
  DecodeOnly(ptAnaRamp, 0, 49),
  Run(ptVadida, 100, 51),
  Run(ptUserParam, 200, 127),
  Run(ptAnaRamp, 400, 304),
  Run(ptFreqHertzSrc, 704, 4),
  Run(ptFreqRpm, 708, 4),
  Run(ptFreqHertz, 712, 4),
  Run(ptAnaRaw, 750, 49),
  Run(ptCurrSetP, 800, 16),
  Run(ptPvSetpointPercent, 825, 16),
  Run(ptCurrMeas, 900, 16),
  Run(ptPvOverridePercent, 930, 16),
  Run(ptPvSetPointOverRideRamp, 960, 16),
  Single(ptBaudRate, 997),
  Single(ptSaveEEStart, 998),
  Single(ptSaveEEReady, 999),
  Run(ptAMaxMa, 1033, 16),
  Run(ptAMinMa, 1049, 16),
  Run(ptDither, 1065, 16),
  Packed(ptR20, 1081, 8, 2),
  Packed(ptDoub, 1091, 8, 2),
  DecodeOnly(ptReg, 1089, 2),
  DecodeOnly(ptHilf, 1099, 2),
  Run(ptAIprMa, 1101, 16),
  Run(ptEEMash, 1117, 3),

  Run(ptAnaTyp, 1120, AnaFirstWidth),
  Run(ptAnaMxxp, 1152, AnaFirstWidth),
  Run(ptAnaMxp, 1184, AnaFirstWidth),
  Run(ptAnaMnn, 1216, AnaFirstWidth),
  Run(ptAnaMxn, 1248, AnaFirstWidth),
  Run(ptAnaMxxn, 1280, AnaFirstWidth),
  Run(ptAnaPxp, 1312, AnaFirstWidth),
  Run(ptAnaPnp, 1344, AnaFirstWidth),
  Run(ptAnaNxp, 1376, AnaFirstWidth),
  Run(ptAnaNnp, 1408, AnaFirstWidth),
  Run(ptAnaExp, 1440, AnaFirstWidth),
  Run(ptAnaMnp, 1472, AnaFirstWidth),

  Run(ptAnaRampPu, 1504, RampFirstWidth),
  Run(ptAnaRampPd, 1552, RampFirstWidth),
  Run(ptAnaRampNd, 1600, RampFirstWidth),
  Run(ptAnaRampNu, 1648, RampFirstWidth),
  Run(ptAnaRampDi, 1696, RampFirstWidth),
  Run(ptAnaRampPu2, 1744, RampFirstWidth),
  Run(ptAnaRampPd2, 1792, RampFirstWidth),
  Run(ptAnaRampNd2, 1840, RampFirstWidth),
  Run(ptAnaRampNu2, 1888, RampFirstWidth),
  Run(ptAnaRampDi2, 1936, RampFirstWidth),

  Run(ptQTv, 1984, 16),
  Run(ptQRelo, 2000, 16),
  Run(ptQDfq, 2016, 16),

  Run(ptAnaRampPu, 2032, RampSecondWidth, RampFirstWidth),
  Run(ptAnaRampPd, 2048, RampSecondWidth, RampFirstWidth),
  Run(ptAnaRampNd, 2064, RampSecondWidth, RampFirstWidth),
  Run(ptAnaRampNu, 2080, RampSecondWidth, RampFirstWidth),
  Run(ptAnaRampDi, 2096, RampSecondWidth, RampFirstWidth),
  Run(ptAnaRampPu2, 2112, RampSecondWidth, RampFirstWidth),
  Run(ptAnaRampPd2, 2128, RampSecondWidth, RampFirstWidth),
  Run(ptAnaRampNd2, 2144, RampSecondWidth, RampFirstWidth),
  Run(ptAnaRampNu2, 2160, RampSecondWidth, RampFirstWidth),
  Run(ptAnaRampDi2, 2176, RampSecondWidth, RampFirstWidth),

  Run(ptAnaTyp, 2192, AnaSecondWidth, AnaFirstWidth),
  Run(ptAnaMxxp, 2208, AnaSecondWidth, AnaFirstWidth),
  Run(ptAnaMxp, 2224, AnaSecondWidth, AnaFirstWidth),
  Run(ptAnaMnn, 2240, AnaSecondWidth, AnaFirstWidth),
  Run(ptAnaMxn, 2256, AnaSecondWidth, AnaFirstWidth),
  Run(ptAnaMxxn, 2272, AnaSecondWidth, AnaFirstWidth),
  Run(ptAnaPxp, 2288, AnaSecondWidth, AnaFirstWidth),
  Run(ptAnaPnp, 2304, AnaSecondWidth, AnaFirstWidth),
  Run(ptAnaNxp, 2320, AnaSecondWidth, AnaFirstWidth),
  Run(ptAnaNnp, 2336, AnaSecondWidth, AnaFirstWidth),
  Run(ptAnaExp, 2352, AnaSecondWidth, AnaFirstWidth),
  Run(ptAnaMnp, 2368, AnaSecondWidth, AnaFirstWidth),

  Run(ptPvHyst, 2384, 16),
  Single(ptUPoti, 2500),
  Single(ptUBat, 2600),
  Run(ptDigInAna, 2501, 24),
  Run(ptDigOutRet, 2525, 17),

  Run(ptSecretParam, 3000, 100),
  // These four live inside the secret parameters. They are listed after them,
  // so a received value always reaches the secret parameter and the valves
  // pick their bits out of it; only the setters address them by kind.
  Single(ptResetFlash, 3002),
  Single(ptReset, 3003),
  Single(ptPWM, 3040),
  Single(ptNormalDither, 3043),

  Single(ptBaseDevice, 3100),
  Single(ptExtension1, 3101),
  Single(ptExtension2, 3102),
  Single(ptExtension3, 3103),
  Single(ptSwDay, 3104),
  Single(ptSwMonth, 3105),
  Single(ptSwYear, 3106),
  Single(ptSerialNo, 3111),
  Single(ptPLCCylesSec, 3114),
  Single(ptPLCOccupied, 3115),
  Single(ptPLCAvailable, 3116),
  // 32-bit values: low word first, both words name the kind.
  Single(ptPLCVersion, 3117, 2),
  Single(ptPLCCreation, 3119, 2),
  Single(ptPLCDownload, 3121, 2),
  Single(ptErrorPVRange, 3150),
  Single(ptErrorPVCableBreak, 3151),
  Single(ptErrorPVShortCircuit, 3152),
  Single(ptErrorDOShortCircuit, 3153),
  Single(ptErrorDOPlacement, 3154),
  Packed(ptErrorAICableBreak, 3159, 3, 16),
  Packed(ptDigIn, 3170, 2, 16),
  // The multi-read list is written through WriteIdx with its own address;
  // nobody asks ParamAddress for it.
  TParamBlock{ptMultiRead, 3300, 1, 0, 0, false},
  // Offsets into memory segment 3, not parameter numbers.
  Single(ptZEMODownload, 32720),
  Single(ptZEMOGenerated, 32738),
  Single(ptPLCProject, 49156),
  Single(ptPLCResource, 49188),
};

constexpr std::array<const char *, ParamTypeCount> ParamTypeNames = {
  "ptUnknown", "ptAnaTyp", "ptAnaMxxp", "ptAnaMxp", "ptAnaMnp", "ptAnaMnn", "ptAnaMxn",
  "ptAnaMxxn", "ptAnaPxp", "ptAnaPnp", "ptAnaNnp", "ptAnaNxp", "ptAnaExp", "ptDither",
  "ptAMaxMa", "ptAMinMa", "ptAIprMa", "ptR20", "ptDoub", "ptAnaRampPu", "ptAnaRampPd",
  "ptAnaRampNu", "ptAnaRampNd", "ptAnaRampDi", "ptAnaRampPu2", "ptAnaRampPd2",
  "ptAnaRampNu2", "ptAnaRampNd2", "ptAnaRampDi2", "ptUserParam", "ptSecretParam",
  "ptVadida", "ptFinEndLast", "ptAnaRamp", "ptAnaRaw", "ptCurrSetP", "ptCurrMeas",
  "ptDitherAmp", "ptDitherFreq", "ptDigIn", "ptReg", "ptHilf", "ptEEMash", "ptQTv",
  "ptQRelo", "ptQDfq", "ptPvHyst", "ptDigInAna", "ptDigOutRet", "ptErrorAICableBreak",
  "ptErrorDOShortCircuit", "ptErrorDOPlacement", "ptErrorPVRange", "ptErrorPVCableBreak",
  "ptErrorPVShortCircuit", "ptSerialNo", "ptPLCCylesSec", "ptPLCOccupied",
  "ptPLCAvailable", "ptResetFlash", "ptReset", "ptUPoti", "ptUBat", "ptUserParamName",
  "ptBaseDevice", "ptExtension1", "ptExtension2", "ptExtension3", "ptSwDay", "ptSwMonth",
  "ptSwYear", "ptBaudRate", "ptSaveEEStart", "ptSaveEEReady", "ptMultiRead",
  "ptPLCVersion", "ptPLCCreation", "ptPLCDownload", "ptPLCProject", "ptPLCResource",
  "ptZEMOGenerated", "ptZEMODownload", "ptPceWatch", "ptPWM", "ptNormalDither",
  "ptFreqHertz", "ptFreqRpm", "ptFreqHertzSrc", "ptPvSetpointPercent",
  "ptPvOverridePercent", "ptPvSetPointOverRideRamp",
};

// Addresses of these kinds are shown without a channel in logs: they are
// device-wide values whose channel carries no information.
constexpr bool TextWithoutChannel(TParamTypes kind)
{
  return kind >= ptErrorPVShortCircuit && kind <= ptPceWatch;
}

// Every block a kind can be addressed through must list its channels in
// ascending order, otherwise ParamAddress would pick the wrong one.
constexpr bool EncodeBlocksAscending()
{
  for (std::size_t i = 0; i < ParamBlocks.size(); ++i) {
    if (!ParamBlocks[i].Encodes)
      continue;
    for (std::size_t j = i + 1; j < ParamBlocks.size(); ++j) {
      if (ParamBlocks[j].Encodes && ParamBlocks[j].Kind == ParamBlocks[i].Kind
          && ParamBlocks[j].FirstChannel <= ParamBlocks[i].FirstChannel)
        return false;
    }
  }
  return true;
}
static_assert(EncodeBlocksAscending());

} // namespace

int ParamAddress(TParamTypes kind, int channel)
{
  // The kind's first block takes every channel below the next block's first
  // channel, negative ones included; the last block takes everything above.
  const TParamBlock *chosen = nullptr;
  for (const TParamBlock &block : ParamBlocks) {
    if (block.Kind != kind || !block.Encodes)
      continue;
    if (chosen == nullptr || channel >= block.FirstChannel)
      chosen = &block;
  }
  if (chosen == nullptr)
    return -1;
  if (chosen->PerWord == 0)
    return chosen->Start;
  // C++ division truncates toward zero, so channel -1 of a packed kind names
  // the first word.
  return chosen->Start + (channel - chosen->FirstChannel) / chosen->PerWord;
}

bool ParamFromAddress(int address, TParamTypes &kind, int &channel)
{
  for (const TParamBlock &block : ParamBlocks) {
    if (address < block.Start || address >= block.Start + block.Width)
      continue;
    kind = block.Kind;
    channel = block.PerWord == 0
                ? 0
                : block.FirstChannel + (address - block.Start) * block.PerWord;
    return true;
  }
  kind = ptUnknown;
  channel = 0;
  return false;
}

QString ParamAddressText(int address)
{
  TParamTypes kind;
  int channel;
  if (!ParamFromAddress(address, kind, channel))
    return ParamTypeName(ptUnknown);
  if (TextWithoutChannel(kind))
    return ParamTypeName(kind);
  return QStringLiteral("%1(%2)").arg(ParamTypeName(kind)).arg(channel);
}

QString ParamTypeName(TParamTypes kind)
{
  if (static_cast<int>(kind) >= ParamTypeCount)
    return QString();
  return QString::fromLatin1(ParamTypeNames[kind]);
}

bool ParamTypeFromName(const QString &name, TParamTypes &kind)
{
  for (int i = 0; i < ParamTypeCount; ++i) {
    if (name == QLatin1String(ParamTypeNames[i])) {
      kind = static_cast<TParamTypes>(i);
      return true;
    }
  }
  return false;
}
