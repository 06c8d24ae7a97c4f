#pragma once
// Parameter kinds and the two-way mapping between (kind, channel) and the
// controller's 16-bit parameter addresses. Pure functions over one table.

#include <QString>
#include <cstdint>

enum TParamTypes : std::uint8_t {
  ptUnknown, ptAnaTyp, ptAnaMxxp, ptAnaMxp, ptAnaMnp, ptAnaMnn, ptAnaMxn, ptAnaMxxn,
  ptAnaPxp, ptAnaPnp, ptAnaNnp, ptAnaNxp, ptAnaExp, ptDither, ptAMaxMa, ptAMinMa,
  ptAIprMa, ptR20, ptDoub, ptAnaRampPu, ptAnaRampPd, ptAnaRampNu, ptAnaRampNd,
  ptAnaRampDi, ptAnaRampPu2, ptAnaRampPd2, ptAnaRampNu2, ptAnaRampNd2, ptAnaRampDi2,
  ptUserParam, ptSecretParam, ptVadida, ptFinEndLast, ptAnaRamp, ptAnaRaw, ptCurrSetP,
  ptCurrMeas, ptDitherAmp, ptDitherFreq, ptDigIn, ptReg, ptHilf, ptEEMash, ptQTv,
  ptQRelo, ptQDfq, ptPvHyst, ptDigInAna, ptDigOutRet, ptErrorAICableBreak,
  ptErrorDOShortCircuit, ptErrorDOPlacement, ptErrorPVRange, ptErrorPVCableBreak,
  ptErrorPVShortCircuit, ptSerialNo, ptPLCCylesSec, ptPLCOccupied, ptPLCAvailable,
  ptResetFlash, ptReset, ptUPoti, ptUBat, ptUserParamName, ptBaseDevice, ptExtension1,
  ptExtension2, ptExtension3, ptSwDay, ptSwMonth, ptSwYear, ptBaudRate, ptSaveEEStart,
  ptSaveEEReady, ptMultiRead, ptPLCVersion, ptPLCCreation, ptPLCDownload, ptPLCProject,
  ptPLCResource, ptZEMOGenerated, ptZEMODownload, ptPceWatch, ptPWM, ptNormalDither,
  ptFreqHertz, ptFreqRpm, ptFreqHertzSrc, ptPvSetpointPercent, ptPvOverridePercent,
  ptPvSetPointOverRideRamp
};

constexpr int ParamTypeCount = ptPvSetPointOverRideRamp + 1;
static_assert(ParamTypeCount == 91);

// Address of (kind, channel); -1 for kinds without an address of their own.
int ParamAddress(TParamTypes kind, int channel);

// Decodes an address; false (kind ptUnknown, channel 0) when it does not decode.
bool ParamFromAddress(int address, TParamTypes &kind, int &channel);

// "ptAnaTyp(3)"; the bare name for ptErrorPVShortCircuit .. ptPceWatch;
// "ptUnknown" for an address that does not decode.
QString ParamAddressText(int address);

// The enumeration name, "ptAnaTyp"; empty for an out-of-range ordinal.
QString ParamTypeName(TParamTypes kind);

// Case-sensitive lookup of an enumeration name; false when no kind has it.
bool ParamTypeFromName(const QString &name, TParamTypes &kind);
