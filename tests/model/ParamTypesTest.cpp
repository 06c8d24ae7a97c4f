/*
 * Checks the mapping between parameter kinds, channels and controller word addresses in both
 * directions, along with kind names and address texts. RunCases, SingleCases and
 * KindsWithoutAddress together must list every kind exactly once, so a new kind has to be added to
 * one of these tables. The round-trip tests compute the expected address from each table row and
 * then decode it again. The edge-case tables fix boundaries, packed words, aliases and gaps. A
 * sweep over all 65536 addresses checks that every decodable address encodes back to itself, apart
 * from named aliases.
 */
#include "model/ParamTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A kind addressed by channel: channels below FirstChannels sit in the first
// area, the rest in the second one (SecondStart -1: there is none).
struct TRunCase {
  TParamTypes Kind;
  // Address of channel 0.
  int FirstStart;
  int FirstChannels;
  // Rows with -1 have Channels equal to FirstChannels, so the second-area formula is never used
  // for them.
  int SecondStart;
  int Channels;  // channels that must survive the round trip
  // The address advances once every PerWord channels. For ptR20, channel 5 gives 1081 + 5 / 2 =
  // 1083.
  int PerWord;   // channels packed into one word
};

// Every channel below Channels is encoded and decoded. For ptAnaTyp, channel 31 gives 1120 + 31 =
// 1151, and channel 32 falls into the second area at 2192 + 0 = 2192.
const std::vector<TRunCase> RunCases = {
  // analog input settings: 32 + 16 inputs, areas not in ordinal order
  {ptAnaTyp, 1120, 32, 2192, 48, 1},
  {ptAnaMxxp, 1152, 32, 2208, 48, 1},
  {ptAnaMxp, 1184, 32, 2224, 48, 1},
  {ptAnaMnn, 1216, 32, 2240, 48, 1},
  {ptAnaMxn, 1248, 32, 2256, 48, 1},
  {ptAnaMxxn, 1280, 32, 2272, 48, 1},
  {ptAnaPxp, 1312, 32, 2288, 48, 1},
  {ptAnaPnp, 1344, 32, 2304, 48, 1},
  {ptAnaNxp, 1376, 32, 2320, 48, 1},
  {ptAnaNnp, 1408, 32, 2336, 48, 1},
  {ptAnaExp, 1440, 32, 2352, 48, 1},
  {ptAnaMnp, 1472, 32, 2368, 48, 1},
  // ramps: 48 + 16, Nd before Nu
  {ptAnaRampPu, 1504, 48, 2032, 64, 1},
  {ptAnaRampPd, 1552, 48, 2048, 64, 1},
  {ptAnaRampNd, 1600, 48, 2064, 64, 1},
  {ptAnaRampNu, 1648, 48, 2080, 64, 1},
  {ptAnaRampDi, 1696, 48, 2096, 64, 1},
  {ptAnaRampPu2, 1744, 48, 2112, 64, 1},
  {ptAnaRampPd2, 1792, 48, 2128, 64, 1},
  {ptAnaRampNd2, 1840, 48, 2144, 64, 1},
  {ptAnaRampNu2, 1888, 48, 2160, 64, 1},
  {ptAnaRampDi2, 1936, 48, 2176, 64, 1},
  // valves
  {ptAMaxMa, 1033, 16, -1, 16, 1},
  {ptAMinMa, 1049, 16, -1, 16, 1},
  {ptDither, 1065, 16, -1, 16, 1},
  {ptAIprMa, 1101, 16, -1, 16, 1},
  {ptR20, 1081, 16, -1, 16, 2},
  {ptDoub, 1091, 16, -1, 16, 2},
  {ptCurrSetP, 800, 16, -1, 16, 1},
  {ptPvSetpointPercent, 825, 16, -1, 16, 1},
  {ptCurrMeas, 900, 16, -1, 16, 1},
  {ptPvOverridePercent, 930, 16, -1, 16, 1},
  {ptPvSetPointOverRideRamp, 960, 16, -1, 16, 1},
  {ptPvHyst, 2384, 16, -1, 16, 1},
  // device information
  {ptEEMash, 1117, 3, -1, 3, 1},
  // digital outputs: the controller decodes 16 of each setting and 17 watched values
  {ptQTv, 1984, 16, -1, 16, 1},
  {ptQRelo, 2000, 16, -1, 16, 1},
  {ptQDfq, 2016, 16, -1, 16, 1},
  {ptDigOutRet, 2525, 17, -1, 17, 1},
  // inputs
  {ptAnaRamp, 400, 48, -1, 48, 1},
  {ptAnaRaw, 750, 48, -1, 48, 1},
  {ptErrorAICableBreak, 3159, 48, -1, 48, 16},
  {ptDigIn, 3170, 32, -1, 32, 16},
  {ptDigInAna, 2501, 24, -1, 24, 1},
  {ptFreqHertzSrc, 704, 4, -1, 4, 1},
  {ptFreqRpm, 708, 4, -1, 4, 1},
  {ptFreqHertz, 712, 4, -1, 4, 1},
  // parameters
  {ptUserParam, 200, 127, -1, 127, 1},
  {ptSecretParam, 3000, 100, -1, 100, 1},
  {ptVadida, 100, 51, -1, 51, 1},
};

// A kind with one value: the channel is ignored. The four kinds inside the
// secret parameter area come back as secret parameters.
struct TSingleCase {
  TParamTypes Kind;
  int Address;
  TParamTypes DecodesAs;
};

// DecodesAs differs from Kind only for the four kinds whose address lies in the secret parameter
// area from 3000 on. There, decoding yields ptSecretParam with channel address minus 3000, so 3040
// gives channel 40.
const std::vector<TSingleCase> SingleCases = {
  {ptBaudRate, 997, ptBaudRate},
  {ptSaveEEStart, 998, ptSaveEEStart},
  {ptSaveEEReady, 999, ptSaveEEReady},
  {ptUPoti, 2500, ptUPoti},
  {ptUBat, 2600, ptUBat},
  {ptResetFlash, 3002, ptSecretParam},
  {ptReset, 3003, ptSecretParam},
  {ptPWM, 3040, ptSecretParam},
  {ptNormalDither, 3043, ptSecretParam},
  {ptBaseDevice, 3100, ptBaseDevice},
  {ptExtension1, 3101, ptExtension1},
  {ptExtension2, 3102, ptExtension2},
  {ptExtension3, 3103, ptExtension3},
  {ptSwDay, 3104, ptSwDay},
  {ptSwMonth, 3105, ptSwMonth},
  {ptSwYear, 3106, ptSwYear},
  {ptSerialNo, 3111, ptSerialNo},
  {ptPLCCylesSec, 3114, ptPLCCylesSec},
  {ptPLCOccupied, 3115, ptPLCOccupied},
  {ptPLCAvailable, 3116, ptPLCAvailable},
  {ptPLCVersion, 3117, ptPLCVersion},
  {ptPLCCreation, 3119, ptPLCCreation},
  {ptPLCDownload, 3121, ptPLCDownload},
  {ptErrorPVRange, 3150, ptErrorPVRange},
  {ptErrorPVCableBreak, 3151, ptErrorPVCableBreak},
  {ptErrorPVShortCircuit, 3152, ptErrorPVShortCircuit},
  {ptErrorDOShortCircuit, 3153, ptErrorDOShortCircuit},
  {ptErrorDOPlacement, 3154, ptErrorDOPlacement},
  {ptZEMODownload, 32720, ptZEMODownload},
  {ptZEMOGenerated, 32738, ptZEMOGenerated},
  {ptPLCProject, 49156, ptPLCProject},
  {ptPLCResource, 49188, ptPLCResource},
};

// ParamAddress gives -1 for these kinds, whatever the channel.
const std::vector<TParamTypes> KindsWithoutAddress = {
  ptUnknown, ptFinEndLast, ptDitherAmp, ptDitherFreq, ptReg,
  ptHilf, ptUserParamName, ptMultiRead, ptPceWatch,
};

// Turns a kind into its name for trace and failure messages.
std::string Name(TParamTypes kind)
{
  return ParamTypeName(kind).toStdString();
}

} // namespace

TEST(ParamTypesTables, EveryKindIsCoveredExactlyOnce)
{
  // A multiset catches duplicates: each ordinal below ParamTypeCount must occur once. The size
  // check also catches entries outside that range.
  std::multiset<int> seen;
  for (const auto &c : RunCases)
    seen.insert(c.Kind);
  for (const auto &c : SingleCases)
    seen.insert(c.Kind);
  for (TParamTypes k : KindsWithoutAddress)
    seen.insert(k);
  for (int k = 0; k < ParamTypeCount; ++k)
    EXPECT_EQ(seen.count(k), 1u) << Name(static_cast<TParamTypes>(k));
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(ParamTypeCount));
}

TEST(ParamTypesRoundTrip, ChannelKindsEveryChannel)
{
  for (const TRunCase &c : RunCases) {
    for (int ch = 0; ch < c.Channels; ++ch) {
      SCOPED_TRACE(Name(c.Kind) + " channel " + std::to_string(ch));
      // For the ramps, channel 50 lies past the 48 first-area channels and gives 2032 + (50 - 48)
      // / 1 = 2034.
      const int expected = ch < c.FirstChannels
                             ? c.FirstStart + ch / c.PerWord
                             : c.SecondStart + (ch - c.FirstChannels) / c.PerWord;
      const int address = ParamAddress(c.Kind, ch);
      EXPECT_EQ(address, expected);

      TParamTypes kind = ptUnknown;
      // Seeded with an impossible value so that the decoder is seen to write the channel.
      int channel = -99;
      ASSERT_TRUE(ParamFromAddress(address, kind, channel));
      EXPECT_EQ(kind, c.Kind);
      // packed kinds come back as the first channel held by the word
      EXPECT_EQ(channel, ch / c.PerWord * c.PerWord);
    }
  }
}

TEST(ParamTypesRoundTrip, SingleValueKindsIgnoreTheChannel)
{
  for (const TSingleCase &c : SingleCases) {
    // Channels -1, 0 and 7 must all give the same single address.
    for (int ch : {-1, 0, 7}) {
      SCOPED_TRACE(Name(c.Kind) + " channel " + std::to_string(ch));
      EXPECT_EQ(ParamAddress(c.Kind, ch), c.Address);
    }
    TParamTypes kind = ptUnknown;
    int channel = -99;
    ASSERT_TRUE(ParamFromAddress(c.Address, kind, channel)) << Name(c.Kind);
    EXPECT_EQ(kind, c.DecodesAs) << Name(c.Kind);
    // Secret-area aliases decode with channel address minus 3000; all other single kinds decode
    // with channel 0.
    EXPECT_EQ(channel, c.DecodesAs == ptSecretParam ? c.Address - 3000 : 0) << Name(c.Kind);
  }
}

TEST(ParamTypesRoundTrip, KindsWithoutAddressGiveMinusOne)
{
  for (TParamTypes k : KindsWithoutAddress)
    for (int ch : {-1, 0, 5})
      EXPECT_EQ(ParamAddress(k, ch), -1) << Name(k) << " channel " << ch;
  // The ordinal one past the last kind also gives -1.
  EXPECT_EQ(ParamAddress(static_cast<TParamTypes>(ParamTypeCount), 0), -1);
}

TEST(ParamTypesAddress, EdgeCases)
{
  struct TCase {
    TParamTypes Kind;
    int Channel;
    int Address;
  };
  // Channel -1 yields the first address for the packed kinds ptR20, ptDigIn and
  // ptErrorAICableBreak, and for ptUPoti.
  const TCase cases[] = {
    {ptAnaTyp, 31, 1151},
    {ptAnaTyp, 32, 2192},
    {ptAnaRampPu, 47, 1551},
    {ptAnaRampPu, 48, 2032},
    {ptR20, 5, 1083},
    {ptR20, -1, 1081},
    {ptDoub, 15, 1098},
    {ptDigIn, 17, 3171},
    {ptDigIn, -1, 3170},
    {ptErrorAICableBreak, -1, 3159},
    {ptErrorAICableBreak, 47, 3161},
    {ptUPoti, -1, 2500},
    {ptMultiRead, 0, -1},
    {ptAnaRamp, 0, 400},
    // outputs beyond the decoded areas still follow the formula
    {ptQTv, 16, 2000},
    {ptDigOutRet, 23, 2548},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(ParamAddress(c.Kind, c.Channel), c.Address) << Name(c.Kind) << " channel " << c.Channel;
}

TEST(ParamTypesDecode, EdgeCases)
{
  struct TCase {
    int Address;
    bool Found;
    TParamTypes Kind;
    int Channel;
  };
  // Rows with Found false expect ptUnknown and channel 0. A failed decode must therefore reset
  // both outputs, not leave the stale seeds in place.
  const TCase cases[] = {
    {2192, true, ptAnaTyp, 32},
    {1151, true, ptAnaTyp, 31},
    {2032, true, ptAnaRampPu, 48},
    {1600, true, ptAnaRampNd, 0},
    {1648, true, ptAnaRampNu, 0},
    {1376, true, ptAnaNxp, 0},
    {1472, true, ptAnaMnp, 0},
    {2383, true, ptAnaMnp, 47},
    {1083, true, ptR20, 4},
    {1098, true, ptDoub, 14},
    {3171, true, ptDigIn, 16},
    {3161, true, ptErrorAICableBreak, 32},
    {3300, true, ptMultiRead, 0},
    {3040, true, ptSecretParam, 40},
    {3043, true, ptSecretParam, 43},
    {3002, true, ptSecretParam, 2},
    {3003, true, ptSecretParam, 3},
    {3117, true, ptPLCVersion, 0},
    {3118, true, ptPLCVersion, 0},
    {3120, true, ptPLCCreation, 0},
    {3122, true, ptPLCDownload, 0},
    {0, true, ptAnaRamp, 0},
    {48, true, ptAnaRamp, 48},
    {703, true, ptAnaRamp, 303},
    {798, true, ptAnaRaw, 48},
    {1089, true, ptReg, 0},
    {1090, true, ptReg, 1},
    {1100, true, ptHilf, 1},
    {1119, true, ptEEMash, 2},
    {2541, true, ptDigOutRet, 16},
    {2000, true, ptQRelo, 0},
    {2500, true, ptUPoti, 0},
    {2501, true, ptDigInAna, 0},
    // gaps and ends of the map
    {-1, false, ptUnknown, 0},
    {49, false, ptUnknown, 0},
    {99, false, ptUnknown, 0},
    {151, false, ptUnknown, 0},
    {327, false, ptUnknown, 0},
    {716, false, ptUnknown, 0},
    {816, false, ptUnknown, 0},
    {996, false, ptUnknown, 0},
    {1000, false, ptUnknown, 0},
    {1032, false, ptUnknown, 0},
    {2400, false, ptUnknown, 0},
    {2542, false, ptUnknown, 0},
    {2548, false, ptUnknown, 0},
    {3107, false, ptUnknown, 0},
    {3112, false, ptUnknown, 0},
    {3123, false, ptUnknown, 0},
    {3158, false, ptUnknown, 0},
    {3162, false, ptUnknown, 0},
    {3172, false, ptUnknown, 0},
    {3301, false, ptUnknown, 0},
    {5000, false, ptUnknown, 0},
    {65535, false, ptUnknown, 0},
  };
  for (const TCase &c : cases) {
    TParamTypes kind = ptAnaTyp;  // stale values must be overwritten
    int channel = 77;
    EXPECT_EQ(ParamFromAddress(c.Address, kind, channel), c.Found) << c.Address;
    EXPECT_EQ(kind, c.Kind) << c.Address;
    EXPECT_EQ(channel, c.Channel) << c.Address;
  }
}

// Whatever decodes must lead back to the same address, apart from the
// documented aliases: the mirror of computed values at 0..48, the high words
// of the 32-bit values and the kinds without an address of their own.
TEST(ParamTypesDecode, EveryDecodedAddressEncodesBack)
{
  std::set<TParamTypes> decodedKinds;
  // Covers every 16-bit address and skips those that do not decode.
  for (int address = 0; address <= 65535; ++address) {
    TParamTypes kind;
    int channel;
    if (!ParamFromAddress(address, kind, channel))
      continue;
    decodedKinds.insert(kind);
    const int back = ParamAddress(kind, channel);
    if (address <= 48) {
      // The mirror at 0 to 48 decodes as ptAnaRamp with channel equal to the address, so it
      // encodes back to 400 + address.
      EXPECT_EQ(back, 400 + address);
    } else if (address == 3118 || address == 3120 || address == 3122) {
      // 3118, 3120 and 3122 decode as the kind one address lower with channel 0, so they encode
      // back to address - 1.
      EXPECT_EQ(back, address - 1);
    } else if (kind == ptReg || kind == ptHilf || kind == ptMultiRead) {
      // These kinds decode from addresses but have no address of their own, so they encode to -1.
      EXPECT_EQ(back, -1);
    } else {
      EXPECT_EQ(back, address) << ParamAddressText(address).toStdString();
    }
  }
  // The four kinds inside the secret area are only ever reached by encoding; decoding always
  // reports them as ptSecretParam.
  for (TParamTypes hidden : {ptResetFlash, ptReset, ptPWM, ptNormalDither})
    EXPECT_EQ(decodedKinds.count(hidden), 0u) << Name(hidden);
}

TEST(ParamTypesText, AddressText)
{
  struct TCase {
    int Address;
    const char *Text;
  };
  // The text is the decoded kind's name, followed by the channel in parentheses for only some
  // kinds. ptUnknown without a channel stands for any address that does not decode, whether
  // negative or past the map.
  const TCase cases[] = {
    {1121, "ptAnaTyp(1)"},
    {3111, "ptSerialNo"},
    {3151, "ptErrorPVCableBreak(0)"},   // ordinal 53: still with channel
    {3152, "ptErrorPVShortCircuit"},    // ordinal 54: first without
    {3150, "ptErrorPVRange(0)"},
    {3154, "ptErrorDOPlacement(0)"},
    {5000, "ptUnknown"},
    {-1, "ptUnknown"},
    {2192, "ptAnaTyp(32)"},
    {1083, "ptR20(4)"},
    {3171, "ptDigIn(16)"},
    {3040, "ptSecretParam(40)"},
    {2500, "ptUPoti"},
    {997, "ptBaudRate"},
    {3300, "ptMultiRead"},
    {3118, "ptPLCVersion"},
    {32720, "ptZEMODownload"},          // ordinal 81
    {49188, "ptPLCResource"},
    {712, "ptFreqHertz(0)"},            // ordinal 85: beyond the range, channel again
    {975, "ptPvSetPointOverRideRamp(15)"},
    {0, "ptAnaRamp(0)"},
    {1090, "ptReg(1)"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(ParamAddressText(c.Address).toStdString(), c.Text) << c.Address;
}

TEST(ParamTypesNames, NamesAndLookup)
{
  struct TCase {
    TParamTypes Kind;
    const char *Name;
  };
  const TCase cases[] = {
    {ptUnknown, "ptUnknown"},
    {ptAnaNnp, "ptAnaNnp"},
    {ptAnaNxp, "ptAnaNxp"},
    {ptAnaRampNu, "ptAnaRampNu"},
    {ptSecretParam, "ptSecretParam"},
    {ptPLCCylesSec, "ptPLCCylesSec"},
    {ptPceWatch, "ptPceWatch"},
    {ptPvSetPointOverRideRamp, "ptPvSetPointOverRideRamp"},
  };
  for (const TCase &c : cases) {
    // Each named kind must give exactly this name and parse back to the same kind.
    EXPECT_EQ(ParamTypeName(c.Kind).toStdString(), c.Name);
    TParamTypes kind = ptUnknown;
    EXPECT_TRUE(ParamTypeFromName(QString::fromLatin1(c.Name), kind)) << c.Name;
    EXPECT_EQ(kind, c.Kind);
  }

  std::set<QString> names;
  // Every ordinal must have a name that starts with "pt", is unique, and parses back to the same
  // ordinal.
  for (int k = 0; k < ParamTypeCount; ++k) {
    const QString name = ParamTypeName(static_cast<TParamTypes>(k));
    EXPECT_TRUE(name.startsWith(QLatin1String("pt"))) << k;
    names.insert(name);
    TParamTypes back = ptUnknown;
    ASSERT_TRUE(ParamTypeFromName(name, back)) << k;
    EXPECT_EQ(back, k);
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(ParamTypeCount));

  // The ordinal one past the end has no name.
  EXPECT_TRUE(ParamTypeName(static_cast<TParamTypes>(ParamTypeCount)).isEmpty());
  TParamTypes untouched = ptAnaTyp;
  // Lookup is case-sensitive and refuses empty text, and a failed lookup leaves the output as it
  // was.
  EXPECT_FALSE(ParamTypeFromName(QStringLiteral("ptanatyp"), untouched));
  EXPECT_FALSE(ParamTypeFromName(QString(), untouched));
  EXPECT_EQ(untouched, ptAnaTyp);
}
