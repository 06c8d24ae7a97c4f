/*
 * Builds example device descriptions into a device list for tools and the shipped catalogue.
 * AddDevice appends a device that carries the example marker and a series, and each TBlockBuilder
 * appends one terminal block to it, then adds pins through chained calls, numbering them in call
 * order from 1. AddModels and AddBoards describe each device as a sequence of such chains. AddTo
 * runs both, and AddShipped puts the built-in device in front.
 */
#include "catalogue/tools/ExampleCatalogue.h"

#include "catalogue/BuiltInDevice.h"
#include "catalogue/ConfigDevices.h"

namespace {

// Indexes into the catalogue's text tables, named after their English texts.
enum TDataText {
  // The values are stored on each pin as its ConnectionData index, so each must keep the position
  // its text has in the catalogue's table.
  dtNone = 0, dtCoil = 1, dtMeasurement = 2, dtInput10To30 = 3, dtSupply16A = 4, dtPGND = 5, dt5VOutput = 6,
  dtAnalogVoltsAmps = 7, dtCanHigh = 8, dtCanLow = 9, dtCanTermination = 10, dtRelay5A = 11, dtCom = 12,
  dtInputHalfAmp = 13, dt10VOutput = 14, dtPWM2A = 15, dtRelay15A = 16, dtTransistor1A = 17,
  dtAnalogWide = 19, dtSupply10A = 20,
};
// Stored as the pin's NameId; the same rule holds for the table of connection names.
enum TNameText {
  ntNone = 0, ntPGND = 1, ntPowerSupply = 2, ntRS232 = 3, ntCoil = 4, ntTwinCoil = 5, ntDigitalInput = 6,
  ntEmergency = 7, ntSensorSupply = 8, ntProgrammable = 9, ntFrequencyInput = 10, ntAnalogInput = 11,
  ntCAN = 12, ntTransistorOutput = 13, ntPWMOutput = 14,
};
// Stored as the pin's NoteId, an index into the table of connection notes.
enum TNoteText { nnNone = 0, nnOnOffValve = 1, nnAlsoDigitalInput = 3 };

// The digital input that shares its terminal with the emergency stop.
constexpr int EmergencyInput = 31;
// Frequency input f is digital input FirstFrequencyInput + f.
constexpr int FirstFrequencyInput = 24;

// Decimal text used in name parameters and pin references.
QString Num(int value)
{
  return QString::number(value);
}

// Appends pins to one terminal block, numbering them from 1, with the texts
// and PLC addresses the pin editor gives each connection type.
class TBlockBuilder {
public:
  // The block is appended as soon as the builder is made, so a builder with no pin calls still
  // leaves an empty block on the device, which owns it.
  TBlockBuilder(TConfigDevice &device, const char *name, TTerminalBlockPos position, TTerminalBlockDirection direction)
    : FBlock(device.AddTerminalBlock())
  {
    FBlock->SetName(QString::fromLatin1(name));
    FBlock->SetPosition(position);
    FBlock->SetDirection(direction);
  }

  // The data text defaults to PGND; supply blocks pass a supply text instead.
  TBlockBuilder &Gnd(int data = dtPGND) { return Add(ctGND, -1, {}, data, {}, ntPGND); }
  TBlockBuilder &Power(int data = dtSupply16A) { return Add(ctPowerSupply, -1, {}, data, {}, ntPowerSupply); }
  TBlockBuilder &SensorSupply() { return Add(ctSensorSupply, -1, {}, dt5VOutput, {}, ntSensorSupply); }
  TBlockBuilder &Programmable() { return Add(ctProgrammable, -1, {}, dt10VOutput, {}, ntProgrammable); }
  TBlockBuilder &Emergency()
  {
    // Channel 31 in the ByteAddress form: 31 / 8 = 3 and 31 % 8 = 7 give "%IB3.7", the same
    // address digital input 31 would get.
    return Add(ctEmergencyStop, EmergencyInput, QStringLiteral("%IB3.7"), dtInput10To30, {}, ntEmergency);
  }
  TBlockBuilder &RS232()
  {
    // Three pins with no channel, whose PLC field holds the line name as free text.
    for (const char *line : {"RxD", "TxD", "PGND"})
      Add(ctRS232, -1, QString::fromLatin1(line), dtNone, {}, ntRS232);
    return *this;
  }
  TBlockBuilder &CAN()
  {
    // Three pins, told apart only by their data text: high, low and termination.
    for (int data : {dtCanHigh, dtCanLow, dtCanTermination})
      Add(ctCAN, -1, {}, data, {}, ntCAN);
    return *this;
  }
  // Two coils (one valve each, or the two coils of a twin-coil valve) and
  // the measurement terminals that follow them.
  TBlockBuilder &ValvePair(int first)
  {
    // Taken before the coils are added, because Add advances FNext. On X1 after the three RS232
    // pins, ValvePair(0) puts the coils at 4 and 5, and the measurement pins at 6 and 7 refer to
    // them as "X1.4" and "X1.5".
    const int pinA = FNext;
    // The name parameters use ";" as separator, for example "A;0" and "B;1" for the first pair.
    Add(ctPropValve, first, Num(first), dtCoil, {}, ntCoil, QStringLiteral("A;") + Num(first), nnOnOffValve);
    Add(ctPropValve, first + 1, Num(first + 1), dtCoil, {}, ntCoil, QStringLiteral("B;") + Num(first + 1), nnOnOffValve);
    // The first measurement pin carries the twin-coil name with both channels, "0;1" for the first
    // pair; the second carries no name.
    Add(ctMeasurementInput, -1, {}, dtMeasurement, PinText(pinA), ntTwinCoil, Num(first) + QLatin1Char(';') + Num(first + 1));
    Add(ctMeasurementInput, -1, {}, dtMeasurement, PinText(pinA + 1), ntNone);
    return *this;
  }
  TBlockBuilder &DigitalInputs(int first, int last)
  {
    // For example, channel 10 gives 10 / 8 = 1 and 10 % 8 = 2, so "%IB1.2".
    for (int c = first; c <= last; ++c)
      Add(ctDigitalInput, c, ByteAddress("%IB", c), dtInput10To30, {}, ntDigitalInput, Num(c));
    return *this;
  }
  TBlockBuilder &FrequencyInputs(int first, int last)
  {
    // The address is that of digital input 24 + f: f = 2 gives channel 26, so "%IB3.2", while the
    // channel stored stays 2.
    for (int f = first; f <= last; ++f)
      Add(ctFrequencyInput, f, ByteAddress("%IB", FirstFrequencyInput + f), dtInput10To30, {}, ntFrequencyInput,
          Num(f), nnAlsoDigitalInput);
    return *this;
  }
  TBlockBuilder &AnalogInputs(int first, int last, int data = dtAnalogVoltsAmps)
  {
    // The word address is 2 × channel + 24: channel 40 gives "%IW104.0" and channel 32 gives
    // "%IW88.0".
    for (int c = first; c <= last; ++c)
      Add(ctAnalogInput, c, QStringLiteral("%IW%1.0").arg(2 * c + 24), data, {}, ntAnalogInput, Num(c));
    return *this;
  }
  TBlockBuilder &PWMOutputs(int first, int last)
  {
    // Outputs use the "%QB" prefix with the same byte and bit split as the inputs.
    for (int c = first; c <= last; ++c)
      Add(ctDigitalPWMOutput, c, ByteAddress("%QB", c), dtPWM2A, {}, ntPWMOutput, Num(c));
    return *this;
  }
  TBlockBuilder &TransistorOutputs(int first, int last)
  {
    // Unlike the other channel kinds, these pins get no name parameter.
    for (int c = first; c <= last; ++c)
      Add(ctTransistorOutput, c, ByteAddress("%QB", c), dtTransistor1A, {}, ntTransistorOutput);
    return *this;
  }
  // Each relay with its common terminal after it.
  TBlockBuilder &Relays(int first, int last, int data = dtRelay5A)
  {
    // Each relay takes two pins: channel 16 gives a pin with "%QB2.0", then a common pin with
    // channel -1 and the text "com.".
    for (int c = first; c <= last; ++c) {
      Add(ctRelayOutput, c, ByteAddress("%QB", c), data, {}, ntNone);
      Add(ctRelayOutput, -1, QStringLiteral("com."), dtCom, {}, ntNone);
    }
    return *this;
  }

private:
  // The byte is channel / 8 and the bit is channel % 8.
  static QString ByteAddress(const char *prefix, int channel)
  {
    return QStringLiteral("%1%2.%3").arg(QLatin1String(prefix)).arg(channel / 8).arg(channel % 8);
  }
  // Names a pin of this block as block name, dot and number.
  QString PinText(int pin) const { return FBlock->Name() + QLatin1Char('.') + Num(pin); }

  // The pin number comes from FNext, so numbers follow the order of every call made on this
  // builder. Returning the builder lets the calls chain.
  TBlockBuilder &Add(TConnectionType type, int channel, const QString &plc, int data, const QString &dataParam,
                     int name, const QString &nameParam = {}, int note = nnNone)
  {
    TPinInfo *pin = FBlock->AddPin();
    pin->SetPin(FNext++);
    pin->SetConnectionType(type);
    pin->SetChannel(channel);
    pin->SetPLCAddress(plc);
    pin->SetConnectionData(data);
    pin->SetConnectionDataParam(dataParam);
    pin->SetNameId(name);
    pin->SetNameParam(nameParam);
    pin->SetNoteId(note);
    return *this;
  }

  TConfigTerminalBlock *FBlock;
  // The number the next added pin gets.
  int FNext = 1;
};

// Each example device gets the marker internal name, so it can be told apart from the maker's
// data.
TConfigDevice &AddDevice(TConfigDevices &devices, const char *name, const QString &series)
{
  TConfigDevice *device = devices.AddDevice();
  device->SetName(QString::fromLatin1(name));
  device->SetInternalName(TExampleCatalogue::InternalName());
  device->SetSeries(series);
  return *device;
}

// The ZEMO4 family: supply block, main block and relay block like the ZEMO4,
// with the inputs and relays of the model.
void AddZemo4Variant(TConfigDevices &devices, const char *name, const char *series, int lastDigital,
                     int lastFrequency, int lastAnalog, int lastRelay)
{
  TConfigDevice &device = AddDevice(devices, name, QString::fromLatin1(series));
  // On the supply block the ground pin carries the supply data text, not the PGND text.
  TBlockBuilder(device, "X30", tbBottomRight, tdRightLeft).Gnd(dtSupply16A).Power();
  // Pin numbers on X1 follow this chain's order.
  TBlockBuilder(device, "X1", tbLeftTop, tdTopDown)
    .RS232()
    .ValvePair(0)
    .ValvePair(2)
    .DigitalInputs(0, lastDigital)
    .Gnd()
    .Emergency()
    .SensorSupply()
    .Programmable()
    .FrequencyInputs(0, lastFrequency)
    .Gnd()
    .AnalogInputs(40, lastAnalog, dtInputHalfAmp)
    .Gnd()
    .CAN();
  // For example, lastRelay 18 gives relays 16 to 18 on six pins.
  TBlockBuilder(device, "X3", tbRightTop, tdTopDown).Relays(16, lastRelay);
}

void AddModels(TConfigDevices &devices)
{
  {
    // ZEMO2 has one valve pair and no programmable output.
    TConfigDevice &device = AddDevice(devices, "ZEMO2", QStringLiteral("ZEMO2"));
    TBlockBuilder(device, "X30", tbBottomRight, tdRightLeft).Gnd(dtSupply16A).Power();
    TBlockBuilder(device, "X1", tbLeftTop, tdTopDown)
      .RS232()
      .ValvePair(0)
      .DigitalInputs(0, 1)
      .Gnd()
      .Emergency()
      .SensorSupply()
      .FrequencyInputs(0, 1)
      .Gnd()
      .AnalogInputs(40, 41, dtInputHalfAmp)
      .Gnd()
      .CAN();
    TBlockBuilder(device, "X3", tbRightTop, tdTopDown).Relays(16, 17);
  }
  {
    TConfigDevice &device = AddDevice(devices, "ZEMO16", QStringLiteral("ZEMO16"));
    // Two ground and supply pairs, all with the 10 A text.
    TBlockBuilder(device, "X30", tbBottomRight, tdRightLeft).Gnd(dtSupply10A).Power(dtSupply10A).Gnd(dtSupply10A).Power(dtSupply10A);
    TBlockBuilder(device, "X1", tbLeftTop, tdTopDown).RS232().ValvePair(0).ValvePair(2).ValvePair(4).ValvePair(6).Gnd().CAN();
    TBlockBuilder(device, "X2", tbLeftBottom, tdTopDown)
      .DigitalInputs(0, 7)
      .Gnd()
      .Emergency()
      .FrequencyInputs(0, 3)
      .Gnd()
      .SensorSupply()
      .Programmable();
    // Sixteen analog inputs, 32 to 47, followed by two grounds.
    TBlockBuilder(device, "X4", tbRightBottom, tdTopDown).AnalogInputs(32, 47, dtAnalogWide).Gnd().Gnd();
    TBlockBuilder(device, "X3", tbRightTop, tdTopDown).Relays(16, 19);
  }
  // ZEMO4_3 gets digital inputs 0 to 2, frequency inputs 0 to 2, analog inputs 40 to 42 and relays
  // 16 to 18.
  AddZemo4Variant(devices, "ZEMO4_3", "ZEMO4/3", 2, 2, 42, 18);
  AddZemo4Variant(devices, "ZEMO4_4", "ZEMO4/4", 3, 3, 43, 19);
}

// The boards of one slot never sit together on a controller, but every
// board still has channels of its own, so that no combination of models and
// boards gives two pins one channel.
void AddBoards(TConfigDevices &devices)
{
  const QString series = TExampleCatalogue::BoardSeries();
  {
    TConfigDevice &device = AddDevice(devices, "IPWM2", series);
    // Valve channels 8 to 11 and analog inputs 0 to 3 lie outside the models' ranges, which are
    // valves 0 to 7 and analog inputs 32 to 47.
    TBlockBuilder(device, "X10", tbTopLeft, tdLeftRight).Power(dtSupply10A).Gnd().ValvePair(8).ValvePair(10);
    TBlockBuilder(device, "X11", tbTopRight, tdLeftRight).AnalogInputs(0, 3).Gnd();
  }
  {
    TConfigDevice &device = AddDevice(devices, "PWM1", series);
    // The "%QB" channels are split between kinds: PWM 0 to 7, transistor 8 to 11, board relays 12
    // to 15 and model relays 16 to 19.
    TBlockBuilder(device, "X10", tbTopLeft, tdLeftRight).Power(dtSupply10A).Gnd().PWMOutputs(0, 3);
    TBlockBuilder(device, "X11", tbTopRight, tdLeftRight).DigitalInputs(8, 11).Gnd();
  }
  {
    TConfigDevice &device = AddDevice(devices, "PP_CODE1", series);
    TBlockBuilder(device, "X10", tbTopCenter, tdLeftRight).DigitalInputs(12, 19).Gnd().AnalogInputs(4, 5, dtAnalogWide).Gnd();
  }
  {
    TConfigDevice &device = AddDevice(devices, "PWM2", series);
    TBlockBuilder(device, "X20", tbBottomLeft, tdLeftRight).Power(dtSupply10A).Gnd().PWMOutputs(4, 7);
    TBlockBuilder(device, "X21", tbBottomCenter, tdLeftRight).AnalogInputs(8, 11).Gnd();
  }
  {
    TConfigDevice &device = AddDevice(devices, "POW2", series);
    TBlockBuilder(device, "X20", tbBottomLeft, tdLeftRight).Power(dtSupply10A).Gnd().TransistorOutputs(8, 11);
    TBlockBuilder(device, "X21", tbBottomCenter, tdLeftRight).AnalogInputs(12, 15).Gnd();
  }
  {
    TConfigDevice &device = AddDevice(devices, "IPWM1", series);
    // Valves 12 and 13 continue after IPWM2's 8 to 11.
    TBlockBuilder(device, "X40", tbRightCenter, tdTopDown).Power(dtSupply10A).Gnd().ValvePair(12).AnalogInputs(16, 17).Gnd();
  }
  {
    TConfigDevice &device = AddDevice(devices, "POW1", series);
    TBlockBuilder(device, "X40", tbRightCenter, tdTopDown).Power(dtSupply10A).Gnd().Relays(12, 15, dtRelay15A);
    // Digital inputs 20 to 23 end below 24, where the frequency inputs' addresses begin.
    TBlockBuilder(device, "X41", tbRightBottom, tdTopDown).DigitalInputs(20, 23).Gnd();
  }
}

} // namespace

QString TExampleCatalogue::InternalName()
{
  return QStringLiteral("Example only - replace with the maker's config.qxc");
}

// These must match the names passed to AddDevice in AddModels, in the same order.
QStringList TExampleCatalogue::ModelNames()
{
  return {QStringLiteral("ZEMO2"), QStringLiteral("ZEMO16"), QStringLiteral("ZEMO4_3"), QStringLiteral("ZEMO4_4")};
}

QStringList TExampleCatalogue::BoardNames()
{
  // These must match the names in AddBoards, in the order they are added.
  return {QStringLiteral("IPWM2"), QStringLiteral("PWM1"), QStringLiteral("PP_CODE1"), QStringLiteral("PWM2"),
          QStringLiteral("POW2"),  QStringLiteral("IPWM1"), QStringLiteral("POW1")};
}

QString TExampleCatalogue::BoardSeries()
{
  return QStringLiteral("ZEMO");
}

void TExampleCatalogue::AddTo(TConfigDevices &devices)
{
  // Models are added before boards, matching the order ModelNames and BoardNames list them in.
  AddModels(devices);
  AddBoards(devices);
}

void TExampleCatalogue::AddShipped(TConfigDevices &devices)
{
  // The built-in device is appended first, so it comes before the examples.
  TBuiltInDevice::AddTo(devices);
  AddTo(devices);
}
