// The records and string arrays of the business server's library. Their class names and field names are what the
// server knows them by.
#pragma once

#include <string>

#include "contract/text_array.h"
#include "contract/text_record.h"

namespace quorvel {

// A client's credentials for "Login".
class TClientLoginRcd : public TextRecord {
 public:
  static const TypeInfo kClass;
  const TypeInfo& ClassType() const override { return kClass; }

  std::string aUserID;
  std::string aFirmID;
  std::string aPassword;
  std::string aClientVersion;
  std::string aComputerName;
  std::string aMACAddress;
};

// A manager's credentials for "ManagerLogin".
class TManagerLoginRcd : public TextRecord {
 public:
  static const TypeInfo kClass;
  const TypeInfo& ClassType() const override { return kClass; }

  std::string aUserID;
  std::string aPassword;
};

// The fields of an application for a new ware. No method takes one, but the server knows both classes.
class NewWareApplyRecord : public TextRecord {
 public:
  std::string FirmID;
  std::string FirmName;
  std::string LinkMan;
  std::string LinkTel;
  std::string WareName;
};

class TClientGPNewWareApplyRcd : public NewWareApplyRecord {
 public:
  static const TypeInfo kClass;
  const TypeInfo& ClassType() const override { return kClass; }
};

class TClientJJNewWareApplyRcd : public NewWareApplyRecord {
 public:
  static const TypeInfo kClass;
  const TypeInfo& ClassType() const override { return kClass; }
};

// The type of every list parameter of the services.
class TStringArray : public TextArray {
 public:
  static const TypeInfo kClass;
  const TypeInfo& ClassType() const override { return kClass; }
};

// Registered for the server, used by no method.
class TBillNoListArray : public TextArray {
 public:
  static const TypeInfo kClass;
  const TypeInfo& ClassType() const override { return kClass; }
};

}  // namespace quorvel
