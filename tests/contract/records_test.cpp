#include <gtest/gtest.h>

#include <functional>

#include "base/text.h"
#include "contract/business_records.h"
#include "contract/financing_library.h"
#include "contract/runtime/exception.h"
#include "recording.h"
#include "support/portable/helpers.h"

namespace quorvel {
namespace {

// The message of the runtime's exception that the action raises.
std::string RuntimeErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EROException& error) {
    return error.what();
  } catch (...) {
    return "(another exception)";
  }
  return "(nothing thrown)";
}

// Each record filled with its fields' own names, so that a member under the wrong name shows as "NAME=OTHER".
struct RecordCase {
  std::function<std::unique_ptr<TextRecord>()> make;
  const char* strict_write;
  const char* loose_write;
};

template <typename Record>
std::unique_ptr<TextRecord> NewWareApply() {
  auto record = std::make_unique<Record>();
  record->FirmID = "FirmID";
  record->FirmName = "FirmName";
  record->LinkMan = "LinkMan";
  record->LinkTel = "LinkTel";
  record->WareName = "WareName";
  return record;
}

const RecordCase kRecords[] = {
    {[] {
       auto record = std::make_unique<TClientLoginRcd>();
       record->aUserID = "aUserID";
       record->aFirmID = "aFirmID";
       record->aPassword = "aPassword";
       record->aClientVersion = "aClientVersion";
       record->aComputerName = "aComputerName";
       record->aMACAddress = "aMACAddress";
       return record;
     },
     "Announce TClientLoginRcd|aUserID|aFirmID|aPassword|aClientVersion|aComputerName|aMACAddress",
     "aClientVersion|aComputerName|aFirmID|aMACAddress|aPassword|aUserID"},
    {[] {
       auto record = std::make_unique<TManagerLoginRcd>();
       record->aUserID = "aUserID";
       record->aPassword = "aPassword";
       return record;
     },
     "Announce TManagerLoginRcd|aUserID|aPassword", "aPassword|aUserID"},
    {NewWareApply<TClientGPNewWareApplyRcd>,
     "Announce TClientGPNewWareApplyRcd|FirmID|FirmName|LinkMan|LinkTel|WareName",
     "FirmID|FirmName|LinkMan|LinkTel|WareName"},
    {NewWareApply<TClientJJNewWareApplyRcd>,
     "Announce TClientJJNewWareApplyRcd|FirmID|FirmName|LinkMan|LinkTel|WareName",
     "FirmID|FirmName|LinkMan|LinkTel|WareName"},
};

// "Write NAME=NAME -1" as "NAME", "Read NAME -1 -1" as "NAME", anything else as it stands.
std::string Fields(const RecordingSerializer& serializer) {
  TStringList fields;
  for (const std::string& step : serializer.steps) {
    const auto words = Split(step, ' ');
    const bool field_write = words.size() == 3 && words[0] == "Write" && words[2] == "-1";
    const bool field_read = words.size() == 4 && words[0] == "Read" && words[2] == "-1" && words[3] == "-1";
    std::string field = field_write || field_read ? std::string(words[1]) : step;
    if (const size_t equals = field.find('='); field_write && field.substr(0, equals) == field.substr(equals + 1)) {
      field.resize(equals);
    }
    fields.push_back(field);
  }
  return Join(fields, "|");
}

TEST(Records, AreWrittenInDeclaredOrderWhenStrictElseAlphabetically) {
  for (const RecordCase& test : kRecords) {
    const auto record = test.make();
    RecordingSerializer strict(true);
    record->WriteToSerializer(strict);
    EXPECT_EQ(Fields(strict), test.strict_write);
    RecordingSerializer loose(false);
    record->WriteToSerializer(loose);
    EXPECT_EQ(Fields(loose), test.loose_write);

    // A read takes the same order and announces nothing.
    RecordingSerializer strict_read(true);
    record->ReadFromSerializer(strict_read);
    EXPECT_EQ("Announce " + std::string(record->ClassType().name) + "|" + Fields(strict_read), test.strict_write);
    RecordingSerializer loose_read(false);
    record->ReadFromSerializer(loose_read);
    EXPECT_EQ(Fields(loose_read), test.loose_write);
  }
}

TEST(Records, AReadStartsFromTheFieldsValue) {
  TClientLoginRcd record;
  record.aUserID = "kept";
  record.aPassword = "old";
  RecordingSerializer serializer(false);
  serializer.answers = {{"aPassword", "new"}, {"aMACAddress", "00-1A"}};
  record.ReadFromSerializer(serializer);
  EXPECT_EQ(record.aUserID, "kept");
  EXPECT_EQ(record.aPassword, "new");
  EXPECT_EQ(record.aMACAddress, "00-1A");
}

// A record class of its own that derives from a contract record.
class DerivedLoginRcd : public TClientLoginRcd {
 public:
  static const TypeInfo kClass;
  const TypeInfo& ClassType() const override { return kClass; }
};
// Made at start-up: it borrows the fields of a class that is defined elsewhere.
const TypeInfo DerivedLoginRcd::kClass =
    ClassInfo<DerivedLoginRcd>("DerivedLoginRcd", TClientLoginRcd::kClass, TClientLoginRcd::kClass.fields);

TEST(Records, AssignCopiesFromItsOwnClassOnly) {
  TClientLoginRcd target;
  target.aUserID = "mine";
  DerivedLoginRcd source;
  source.aUserID = "u";
  source.aMACAddress = "m";
  target.Assign(&source);
  EXPECT_EQ(target.aUserID, "u");
  EXPECT_EQ(target.aMACAddress, "m");

  TManagerLoginRcd manager;
  TClientJJNewWareApplyRcd jj;
  TClientGPNewWareApplyRcd gp;
  gp.FirmID = "gp";
  const std::pair<std::function<void()>, const char*> refused[] = {
      {[&] { target.Assign(&manager); }, "Cannot assign a TManagerLoginRcd to a TClientLoginRcd"},
      {[&] { target.Assign(nullptr); }, "Cannot assign a nil to a TClientLoginRcd"},
      {[&] { source.Assign(&target); }, "Cannot assign a TClientLoginRcd to a DerivedLoginRcd"},
      {[&] { gp.Assign(&jj); }, "Cannot assign a TClientJJNewWareApplyRcd to a TClientGPNewWareApplyRcd"},
  };
  for (const auto& [assign, message] : refused) EXPECT_EQ(RuntimeErrorOf(assign), message);
  EXPECT_EQ(target.aUserID, "u");
  EXPECT_EQ(source.aUserID, "u");
  EXPECT_EQ(gp.FirmID, "gp");
}

TStringArray ArrayOf(std::initializer_list<const char*> items) {
  TStringArray array;
  array.Resize(static_cast<int32_t>(items.size()));
  int32_t i = 0;
  for (const char* item : items) array.SetItems(i++, item);
  return array;
}

std::string ItemsOf(const TextArray& array) {
  TStringList items;
  for (int32_t i = 0; i < array.Count(); ++i) items.push_back(array.Items(i));
  return Join(items, ",") + " (" + std::to_string(array.Count()) + "/" + std::to_string(array.Capacity()) + ")";
}

TEST(Arrays, RefuseIndexesOutsideTheItemsAndStayAsTheyWere) {
  TStringArray empty;
  TStringArray two = ArrayOf({"a", "b"});
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { empty.Items(0); }, "Array index out of bounds (0)."},
      {[&] { empty.SetItems(0, "x"); }, "Array index out of bounds (0)."},
      {[&] { empty.ItemRef(0); }, "Array index out of bounds (0)."},
      {[&] { empty.Delete(0); }, "Invalid index 0"},
      {[&] { two.Items(2); }, "Array index out of bounds (2)."},
      {[&] { two.SetItems(-1, "x"); }, "Array index out of bounds (-1)."},
      {[&] { std::as_const(two).ItemRef(2); }, "Array index out of bounds (2)."},
      {[&] { two.Delete(-1); }, "Invalid index -1"},
      {[&] { two.Delete(2); }, "Invalid index 2"},
      {[&] { two.Resize(-1); }, "Invalid array length -1"},
  };
  for (const auto& [action, message] : cases) EXPECT_EQ(RuntimeErrorOf(action), message);
  EXPECT_EQ(ItemsOf(empty), " (0/0)");
  EXPECT_EQ(ItemsOf(two), "a,b (2/2)");
}

TEST(Arrays, GrowByAQuarterBySixteenOrByFour) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 4}, {1, 5}, {8, 12}, {9, 25}, {64, 80}, {65, 81}, {100, 125}};
  for (const auto& [length, grown] : cases) {
    TStringArray array;
    array.Resize(length);
    array.Grow();
    EXPECT_EQ(array.Capacity(), grown) << length;
    EXPECT_EQ(array.Count(), length);
  }
}

TEST(Arrays, ResizeDeleteAndClearKeepCountAndStorageInStep) {
  TStringArray array;
  array.Resize(0);
  EXPECT_EQ(ItemsOf(array), " (0/0)");
  array.Resize(3);
  EXPECT_EQ(ItemsOf(array), ",, (3/3)");
  array.SetItems(0, "a");
  array.Resize(1);
  EXPECT_EQ(ItemsOf(array), "a (1/1)");

  array = ArrayOf({"a", "b", "c"});
  array.Delete(1);
  EXPECT_EQ(ItemsOf(array), "a,c (2/2)");
  // Spare storage from growing is dropped by a delete and comes back empty by a resize.
  array.Grow();
  EXPECT_EQ(ItemsOf(array), "a,c (2/6)");
  array.Resize(4);
  EXPECT_EQ(ItemsOf(array), "a,c,, (4/4)");
  array.Grow();
  array.Delete(0);
  EXPECT_EQ(ItemsOf(array), "c,, (3/3)");
  array.Clear();
  EXPECT_EQ(ItemsOf(array), " (0/0)");
}

TEST(Arrays, DescribeTheirItems) {
  TStringArray array = ArrayOf({"a"});
  EXPECT_EQ(&array.ItemType(), &TypeOf<std::string>());
  EXPECT_EQ(array.ItemType().name, "String");
  EXPECT_EQ(array.ItemClass(), nullptr);
  EXPECT_EQ(array.ItemSize(), 4);
  EXPECT_EQ(array.IndexOfProperty("a", Variant("a"), 0, 0), -1);
  array.ItemRef(0).As<std::string>() = "changed";
  EXPECT_EQ(array.Items(0), "changed");
}

TEST(Arrays, AssignCopiesFromItsOwnClassOnly) {
  TStringArray target = ArrayOf({"x", "y", "z"});
  TStringArray source = ArrayOf({"a", "b"});
  source.Grow();
  target.Assign(&source);
  EXPECT_EQ(ItemsOf(target), "a,b (2/2)");
  // Assigning an array to itself keeps its items.
  target.Assign(&target);
  EXPECT_EQ(ItemsOf(target), "a,b (2/2)");

  TBillNoListArray bills;
  TParams params;
  const std::pair<std::function<void()>, const char*> refused[] = {
      {[&] { target.Assign(&bills); }, "Cannot assign a TBillNoListArray to a TStringArray"},
      {[&] { params.Assign(&target); }, "Cannot assign a TStringArray to a TParams"},
      {[&] { target.Assign(nullptr); }, "Cannot assign a nil to a TStringArray"},
      {[&] { bills.Assign(&params); }, "Cannot assign a TParams to a TBillNoListArray"},
  };
  for (const auto& [assign, message] : refused) EXPECT_EQ(RuntimeErrorOf(assign), message);
  EXPECT_EQ(ItemsOf(target), "a,b (2/2)");
}

TEST(Arrays, AreWrittenAndReadItemByItem) {
  const TStringArray array = ArrayOf({"a", "b"});
  RecordingSerializer writer(true);
  array.WriteToSerializer(writer);
  EXPECT_EQ(Join(writer.steps, "|"), "Write String@a=a 0|Write String@b=b 1");

  // The read covers the items that there are when it begins, even if the array grows meanwhile.
  struct GrowingSerializer : RecordingSerializer {
    GrowingSerializer() : RecordingSerializer(false) {}
    TStringArray* array = nullptr;
    void ReadText(std::string_view name, std::string& value, int32_t index, int32_t reserved) override {
      RecordingSerializer::ReadText(name, value, index, reserved);
      value = "read" + std::to_string(index);
      array->Resize(4);
    }
  } reader;
  TStringArray target = ArrayOf({"p", "q"});
  reader.array = &target;
  target.ReadFromSerializer(reader);
  EXPECT_EQ(Join(reader.steps, "|"), "Read String@p 0 -1|Read String@q 1 -1");
  EXPECT_EQ(ItemsOf(target), "read0,read1,, (4/4)");
}

TEST(Values, CurrencyIsExactToTenThousandths) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},
      {123456, "12.3456"},
      {-5000, "-0.5"},
      {10000, "1"},
      {1, "0.0001"},
      {-1230000, "-123"},
      {INT64_MIN, "-922337203685477.5808"},
      {INT64_MAX, "922337203685477.5807"},
  };
  for (const auto& [scaled, text] : cases) EXPECT_EQ(Currency::FromScaled(scaled).Text(), text);
  EXPECT_LT(Currency::FromScaled(-1), Currency());
  EXPECT_EQ(Currency::FromScaled(3).Scaled(), 3);
}

TEST(Values, GuidsHaveOneTextForm) {
  constexpr TGuid guid = TGuid::FromText("{a1f778e2-f6bc-4dfb-b842-479dfbb6c1f9}");
  EXPECT_EQ(guid.Text(), "{A1F778E2-F6BC-4DFB-B842-479DFBB6C1F9}");
  EXPECT_EQ(guid.Data1, 0xA1F778E2u);
  EXPECT_EQ(guid.Data4[7], 0xF9);
  EXPECT_EQ(TGuid::FromText("{00000000-0000-0000-C000-000000000046}").Text(), "{00000000-0000-0000-C000-000000000046}");
}

TEST(Values, ATypedReferenceGivesItsValueOnlyAsItsType) {
  int32_t number = 5;
  const ConstValue value(number);
  EXPECT_EQ(value.As<int32_t>(), 5);
  EXPECT_EQ(ErrorOf([&] { value.As<double>(); }), "A Integer value is not a Double");
  EXPECT_EQ(ErrorOf([&] { value.Object(); }), "A Integer value is not an object");

  std::string text = "t";
  Variant variant = 1.5;
  std::unique_ptr<TStringArray> list = std::make_unique<TStringArray>();
  int32_t kept = 9;
  for (const Variable& variable : {Variable(text), Variable(variant), Variable(list), Variable(kept)}) variable.Empty();
  EXPECT_EQ(text, "");
  EXPECT_TRUE(variant.IsEmpty());
  EXPECT_FALSE(list);
  EXPECT_EQ(kept, 9);

  // An object of a derived class is taken, one of another class refused.
  std::unique_ptr<TClientLoginRcd> login;
  Variable(login).SetObject(std::make_unique<DerivedLoginRcd>());
  EXPECT_EQ(&login->ClassType(), &DerivedLoginRcd::kClass);
  EXPECT_EQ(ErrorOf([&] { Variable(login).SetObject(std::make_unique<TManagerLoginRcd>()); }),
            "Cannot assign a TManagerLoginRcd to a TClientLoginRcd");
  EXPECT_EQ(&login->ClassType(), &DerivedLoginRcd::kClass);
}

}  // namespace
}  // namespace quorvel
