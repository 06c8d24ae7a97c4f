/*
 * Picks the frame class for a connection and binds a frame to a connection. CreateConnectionFrame
 * tests the connection's class in a fixed order, most derived classes first, and returns null for
 * a class it has no frame for. BindConnectionFrame gives a header-only frame the connection's
 * header and gives every other frame the connection itself.
 */
#include "frames/FrameFactory.h"

#include "frames/AnalogInputFrame.h"
#include "frames/DefaultConnectionFrame.h"
#include "frames/DigitalInputFrame.h"
#include "frames/DigitalOutputFrame.h"
#include "frames/FrequencyInputFrame.h"
#include "frames/PropValveFrame.h"
#include "frames/RampFrame.h"
#include "frames/SupplyFrames.h"
#include "frames/UserParameterFrame.h"
#include "model/Parameters.h"
#include "project/ConnectionHeader.h"

TConnectionFrame *CreateConnectionFrame(TConnection *connection, QWidget *parent)
{
  // Derived classes first: a frequency input is a digital input, a secret
  // parameter a user parameter.
  if (dynamic_cast<TFrequencyInput *>(connection) != nullptr)
    return new TFrequencyInputFrame(parent);
  if (dynamic_cast<TDigitalInput *>(connection) != nullptr)
    return new TDigitalInputFrame(parent);
  if (dynamic_cast<TDigitalOutput *>(connection) != nullptr)
    return new TDigitalOutputFrame(parent);
  if (dynamic_cast<TPowerSupply *>(connection) != nullptr)
    return new TPowerSupplyFrame(parent);
  if (dynamic_cast<TSensorSupply *>(connection) != nullptr)
    return new TSensorSupplyFrame(parent);
  if (dynamic_cast<TSecretParameter *>(connection) != nullptr)
    return new TSecretParameterFrame(parent);
  if (dynamic_cast<TUserParameter *>(connection) != nullptr)
    return new TUserParameterFrame(parent);
  if (dynamic_cast<TAnalogInput *>(connection) != nullptr)
    return new TAnalogInputFrame(parent);
  if (dynamic_cast<TPropValve *>(connection) != nullptr)
    return new TPropValveFrame(parent);
  if (dynamic_cast<TRamp *>(connection) != nullptr)
    return new TRampFrame(parent);
  // Any other class, and a null connection, gets no frame.
  return nullptr;
}

void BindConnectionFrame(TConnectionFrame &frame, TConnection *connection)
{
  if (auto *header = qobject_cast<TDefaultConnectionFrame *>(&frame)) {
    // A header-only frame never takes the connection itself; it gets the connection's header, or
    // none for a null connection or a header of another class.
    header->SetHeader(connection != nullptr ? dynamic_cast<TConnectionHeader *>(connection->ConnectionHeader())
                                            : nullptr);
    return;
  }
  // Other frames bind the connection directly without a refresh; a null or rejected connection
  // releases them.
  frame.SetSubject(connection, false);
}
