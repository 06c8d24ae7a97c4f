#pragma once
// Where the link hands each received parameter value. The parameter set is
// the real receiver; the command-line tool and tests install their own.

class IValueSink {
public:
  virtual ~IValueSink() = default;
  virtual void DeliverValue(int address, int value) = 0;
};
