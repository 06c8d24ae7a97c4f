/*
 * Creates the fixed device description in code: one device with three terminal blocks, each filled
 * from a constant table of pin rows. AddBlock copies every row field-for-field into a new pin, in
 * table order. The order of the AddBlock calls sets the block order in the device, and the two
 * parameter texts are cut to a fixed maximum length.
 */
#include "catalogue/BuiltInDevice.h"
#include "catalogue/ConfigDevices.h"

#include <initializer_list>

namespace {

// One table row. Its fields go into the pin setters in declaration order; the Data, Name and Note
// numbers are stored as they stand, and a channel of -1 means the pin has no channel.
struct TPinRow {
  int Pin;
  TConnectionType Type;
  int Channel;
  const char *PLCAddress;
  int Data;
  const char *DataParam;
  int Name;
  const char *NameParam;
  int Note;
};

// Parameter texts of built-in pins are kept as short as the controller's
// own labels.
constexpr int MaxParamLength = 10;

// The block is appended to the device before its pins, and pins are appended in row order, which
// is the order they are listed in.
void AddBlock(TConfigDevice &device, const char *name, TTerminalBlockPos position,
              TTerminalBlockDirection direction, std::initializer_list<TPinRow> rows)
{
  TConfigTerminalBlock *block = device.AddTerminalBlock();
  block->SetName(QString::fromLatin1(name));
  block->SetPosition(position);
  block->SetDirection(direction);
  for (const TPinRow &row : rows) {
    TPinInfo *pin = block->AddPin();
    pin->SetPin(row.Pin);
    pin->SetConnectionType(row.Type);
    pin->SetChannel(row.Channel);
    pin->SetPLCAddress(QString::fromLatin1(row.PLCAddress));
    pin->SetConnectionData(row.Data);
    // left() keeps at most MaxParamLength characters: a 12-character text keeps its first 10, and
    // shorter ones are unchanged.
    pin->SetConnectionDataParam(QString::fromLatin1(row.DataParam).left(MaxParamLength));
    pin->SetNameId(row.Name);
    pin->SetNameParam(QString::fromLatin1(row.NameParam).left(MaxParamLength));
    pin->SetNoteId(row.Note);
  }
}

} // namespace

TConfigDevice *TBuiltInDevice::AddTo(TConfigDevices &devices)
{
  TConfigDevice *device = devices.AddDevice();
  device->SetName(QString::fromLatin1(Name));

  // Blocks are added in this order, so X30, X1, X3 is also their order in the device list and in
  // any catalogue saved from it.
  AddBlock(*device, "X30", tbBottomRight, tdRightLeft, {
    {1, ctGND, -1, "", 4, "", 1, "", 0},
    {2, ctPowerSupply, -1, "", 4, "", 2, "", 0},
  });

  AddBlock(*device, "X1", tbLeftTop, tdTopDown, {
    {1, ctRS232, -1, "RxD", 0, "", 3, "", 0},
    {2, ctRS232, -1, "TxD", 0, "", 3, "", 0},
    {3, ctRS232, -1, "PGND", 0, "", 3, "", 0},
    {4, ctPropValve, 0, "0", 1, "", 4, "A;0", 1},
    {5, ctPropValve, 1, "1", 1, "", 4, "B;1", 1},
    {6, ctMeasurementInput, -1, "", 2, "X1.4", 5, "0;1", 0},
    {7, ctMeasurementInput, -1, "", 2, "X1.5", 0, "", 0},
    {8, ctPropValve, 2, "2", 1, "", 4, "A;2", 1},
    {9, ctPropValve, 3, "3", 1, "", 4, "B;3", 1},
    {10, ctMeasurementInput, -1, "", 2, "X1.8", 5, "2;3", 0},
    {11, ctMeasurementInput, -1, "", 2, "X1.9", 0, "", 0},
    {12, ctDigitalInput, 0, "%IB3.4", 3, "", 6, "0", 0},
    {13, ctDigitalInput, 1, "%IB3.6", 3, "", 6, "1", 0},
    {14, ctDigitalInput, 2, "%IB3.5", 3, "", 6, "2", 0},
    {15, ctGND, -1, "", 5, "", 1, "", 0},
    // The emergency stop is read as digital input 31; its channel lets the
    // input find this pin.
    {16, ctEmergencyStop, 31, "", 3, "", 7, "", 0},
    {17, ctSensorSupply, -1, "", 6, "", 8, "", 0},
    {18, ctProgrammable, -1, "", 14, "", 9, "", 0},
    {19, ctFrequencyInput, 0, "%IB3.0", 3, "", 10, "0", 3},
    {20, ctFrequencyInput, 1, "%IB3.1", 3, "", 10, "1", 3},
    {21, ctFrequencyInput, 2, "%IB3.2", 3, "", 10, "2", 3},
    {22, ctGND, -1, "", 5, "", 1, "", 0},
    {23, ctAnalogInput, 40, "%IW104.0", 13, "", 11, "40", 0},
    {24, ctAnalogInput, 41, "%IW106.0", 13, "", 11, "41", 0},
    {25, ctAnalogInput, 42, "%IW108.0", 13, "", 11, "42", 0},
    {26, ctAnalogInput, 43, "%IW110.0", 13, "", 11, "43", 0},
    {27, ctGND, -1, "", 5, "", 1, "", 0},
    {28, ctCAN, -1, "", 8, "", 12, "", 0},
    {29, ctCAN, -1, "", 9, "", 12, "", 0},
    {30, ctCAN, -1, "", 10, "", 12, "", 0},
  });

  AddBlock(*device, "X3", tbRightTop, tdTopDown, {
    {1, ctRelayOutput, -1, "%QB2.0", 11, "", 0, "", 0},
    {2, ctRelayOutput, -1, "com.", 12, "", 0, "", 0},
    {3, ctRelayOutput, -1, "%QB2.1", 11, "", 0, "", 0},
    {4, ctRelayOutput, -1, "com.", 12, "", 0, "", 0},
    {5, ctRelayOutput, -1, "%QB2.2", 11, "", 0, "", 0},
    {6, ctRelayOutput, -1, "com.", 12, "", 0, "", 0},
  });
  // Returns the same pointer AddDevice gave; the device is already in the list.
  return device;
}
