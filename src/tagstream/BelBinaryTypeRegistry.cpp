/*
 * Maps the type codes and class names recorded in a file to fresh attribute objects. The
 * constructor fills the name table with the derived types. CreateDerived looks a name up there and
 * falls back to CreateStandard, which switches on the code, so a name that is unknown, or whose
 * type stores its value differently, still yields a reader for the bytes that follow.
 * StandardClassName gives the names of the twenty standard types in code order.
 */
#include "BelBinaryTypeRegistry.h"
#include "BelBinaryBlob.h"
#include "BelBinaryBoolean.h"
#include "BelBinaryChar.h"
#include "BelBinaryCurrency.h"
#include "BelBinaryDateTime.h"
#include "BelBinaryFloat.h"
#include "BelBinaryGraphic.h"
#include "BelBinaryTShiftState.h"
#include "BelBinaryInteger.h"
#include "BelBinaryString.h"

TBelBinaryTypeRegistry::TBelBinaryTypeRegistry() {
  // Each call builds one throwaway object only to ask its ClassName(). Registering a name again
  // replaces its factory, as QHash::insert overwrites.
  RegisterBinaryDataType<TBelBinaryGraphic>();
  RegisterBinaryDataType<TBelBinaryBitmap>();
  RegisterBinaryDataType<TBelBinaryIcon>();
  RegisterBinaryDataType<TBelBinaryMetafile>();
  RegisterBinaryDataType<TBelBinaryJPEG>();
  RegisterBinaryDataType<TBelBinaryPicture>();
  RegisterBinaryDataType<TBelBinaryTShiftState>();
}

void TBelBinaryTypeRegistry::RegisterBinaryDataType(const QString &className, TFactory factory) {
  m_Factories.insert(className, std::move(factory));
}

bool TBelBinaryTypeRegistry::IsRegistered(const QString &className) const {
  return m_Factories.contains(className);
}

std::unique_ptr<TBelBinaryAttribute> TBelBinaryTypeRegistry::CreateDerived(const QString &className,
                                                                           int baseCode) const {
  const auto it = m_Factories.constFind(className);
  // An empty std::function is skipped as if the name were not registered, and a factory that
  // returns null also falls through to the standard type.
  if (it != m_Factories.constEnd() && *it) {
    auto attribute = (*it)();
    // A class of that name with another value layout would misread the
    // value bytes; the base type of the recorded code reads them right.
    if (attribute && attribute->TypeCode() == baseCode)
      return attribute;
  }
  // Example: an unknown name recorded with the Int64 code gives a plain TBelBinaryInt64; a code
  // outside 1..20 gives null whatever the name.
  return CreateStandard(baseCode);
}

std::unique_ptr<TBelBinaryAttribute> TBelBinaryTypeRegistry::CreateStandard(int code) {
  switch (code) {
  case btBlob: return std::make_unique<TBelBinaryBlob>();
  case btBoolean: return std::make_unique<TBelBinaryBoolean>();
  case btCurrency: return std::make_unique<TBelBinaryCurrency>();
  case btDateTime: return std::make_unique<TBelBinaryDateTime>();
  case btReal48: return std::make_unique<TBelBinaryReal48>();
  case btSingle: return std::make_unique<TBelBinarySingle>();
  case btDouble: return std::make_unique<TBelBinaryDouble>();
  case btExtended: return std::make_unique<TBelBinaryExtended>();
  case btComp: return std::make_unique<TBelBinaryComp>();
  case btByte: return std::make_unique<TBelBinaryByte>();
  case btShortint: return std::make_unique<TBelBinaryShortint>();
  case btChar: return std::make_unique<TBelBinaryChar>();
  case btWord: return std::make_unique<TBelBinaryWord>();
  case btSmallint: return std::make_unique<TBelBinarySmallint>();
  case btLongword: return std::make_unique<TBelBinaryLongword>();
  case btLongint: return std::make_unique<TBelBinaryLongint>();
  case btInt64: return std::make_unique<TBelBinaryInt64>();
  case btAnsiString: return std::make_unique<TBelBinaryAnsiString>();
  case btWideString: return std::make_unique<TBelBinaryWideString>();
  case btShortString: return std::make_unique<TBelBinaryShortString>();
  default: return nullptr;
  }
}

QString TBelBinaryTypeRegistry::StandardClassName(int code) {
  static const char *const names[] = {
    "TBelBinaryBlob",     "TBelBinaryBoolean",    "TBelBinaryCurrency",  "TBelBinaryDateTime",
    "TBelBinaryReal48",   "TBelBinarySingle",     "TBelBinaryDouble",    "TBelBinaryExtended",
    "TBelBinaryComp",     "TBelBinaryByte",       "TBelBinaryShortint",  "TBelBinaryChar",
    "TBelBinaryWord",     "TBelBinarySmallint",   "TBelBinaryLongword",  "TBelBinaryLongint",
    "TBelBinaryInt64",    "TBelBinaryAnsiString", "TBelBinaryWideString", "TBelBinaryShortString",
  };
  // The table is indexed by code - 1, so its order must follow the codes from btBlob = 1 to
  // btShortString = 20; a new code needs a new entry here and in CreateStandard.
  if (code < btBlob || code > btShortString)
    return {};
  return QString::fromLatin1(names[code - 1]);
}
