#pragma once
// Creates attribute objects for the records of a file: the twenty standard
// types by code, derived types by their registered class name. Each stream
// object carries its own registry (no process-wide table), so tests and
// independent callers cannot disturb one another's registrations.

#include "BelBinaryAttribute.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class TBelBinaryTypeRegistry {
public:
  using TFactory = std::function<std::unique_ptr<TBelBinaryAttribute>()>;

  // Knows the derived types that come with the tag stream (the graphic
  // family, the picture and the shift-state set).
  TBelBinaryTypeRegistry();

  // The class name is the one the class reports through ClassName().
  void RegisterBinaryDataType(const QString &className, TFactory factory);
  template <class T> void RegisterBinaryDataType() {
    RegisterBinaryDataType(T().ClassName(), [] { return std::make_unique<T>(); });
  }
  bool IsRegistered(const QString &className) const;

  // The registered type of that name when its value layout is the one of
  // baseCode, else the standard type of baseCode; null when baseCode is not
  // one of the twenty.
  std::unique_ptr<TBelBinaryAttribute> CreateDerived(const QString &className, int baseCode) const;

  // Null outside 1..20.
  static std::unique_ptr<TBelBinaryAttribute> CreateStandard(int code);
  // "TBelBinaryBlob" for 1 and so on; empty outside 1..20.
  static QString StandardClassName(int code);

private:
  QHash<QString, TFactory> m_Factories;
};
