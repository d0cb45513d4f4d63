// The auction book: one record for each auctioned ware, enriched with the ware's parameters from the table
// "TB_JJ_WARE", and two keyed lists beside it. It composes the records that the other modules of the host read by
// position, so every byte of them counts.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/pointer_list.h"
#include "base/text_index.h"
#include "formats/block_table.h"

namespace quorvel {

inline constexpr std::string_view kWareTableName = "TB_JJ_WARE";
// The auction subscription: every auction packet type.
inline constexpr std::string_view kAuctionSubscription = "Kind=1\x01PIDList=6600,6601,6602,6603,6604";

struct TJJWareRecord {
  std::string FIRMID;  // The firm that offers the ware.
  std::string WAREID;
  std::string WARENAME;
  std::string SECTID;
  std::string NUM;
  std::string OPENPRICE;
  std::string Quote1;
  std::string Quote2;
  std::string Quote3;
  std::string Quote4;
  std::string Quote5;
  std::string UD_RANGE;
  std::string ONCENUM;
  std::string StateText;
  std::string StateCode;
  std::string Countdown;  // Seconds.
  std::string ATTRIB;
  std::string Quote6;  // A firm id.
  std::string HOURSE;
  std::string SDATE;
  std::string BLOCKID;
  std::string Spare1;
  std::string Spare2;
  std::string Spare3;
  std::string Spare4;
  std::string Spare5;
  std::string Spare6;
  std::string Kind;  // "0", "1" or "2": which record type updated the ware last.
  std::string LISTID;
};

struct TJJExtraEntry {
  std::string Key;
  std::string Field1;
  std::string Field2;
  std::string Field3 = "0";
  std::string Field4;
  std::string Field5;
  std::string Field6 = "0";
};

struct TJJFlagEntry {
  std::string WareID;
  std::string Field1;
  std::string Field2 = "0";
  std::string Flag = "N";  // "H" in any letter case hides the ware from the snapshot.
};

// The record types of the auction data, in the order of their packet types.
enum class TAuctionKind { kWare, kQuote, kState, kExtra, kFlag };
inline constexpr size_t kAuctionKinds = 5;

// What a composition needs from outside.
struct TComposeContext {
  // Writes "0" in place of the "details" caption.
  bool MarketFlag = false;
  // The trader's own firm; a blank one marks nothing.
  std::string OwnFirmId;
  // Looks for the ware table, while the book has none: at most once for each composed text.
  std::function<const TMemDataSetEx*()> FindWareTable;
  // Told when the ware table cannot be read.
  std::function<void(std::string_view)> ShowError;
};

// Not locked: its owner keeps the wares, the extras and the flags each under a lock of its own.
//
// What a server sends is bounded (formats/input_bounds.h): the operations that take a text throw InputRefused for
// one past a bound, and then the book is as it was before the text, but for a table whose bound the text's new keys
// would pass: that one is released, since what it holds came with keys without end.
class TAuctionBook {
 public:
  // Gathers the parts of a packet: nothing until its last part, which gives the whole text. Parts that would join
  // to more than kMaxAuctionText are refused, with the parts before them, and so is every part after them up to and
  // with the text's last one.
  std::optional<std::string> AddPart(TAuctionKind kind, std::string_view body, bool last);

  // Throws InputRefused when the text of this kind cannot be taken, as the operations below would; a snapshot is
  // checked as if the wares had been cleared. For the owner, who clears the wares only for a snapshot it will take.
  void Check(TAuctionKind kind, std::string_view text);

  // Updates the wares from the records of a ware snapshot, quote or state text and gives their composed records.
  std::string Compose(TAuctionKind kind, std::string_view text, const TComposeContext& context);
  // The composed record of every ware that is not hidden.
  std::string Snapshot(const TComposeContext& context);
  // Drops the wares and gives their room back.
  void ClearWares();

  void UpdateExtras(std::string_view text);
  void UpdateFlags(std::string_view text);
  std::string ExtraListText() const;
  std::string FlagListText() const;

  const std::vector<TJJWareRecord>& Wares() const { return wares_; }
  const TPointerList<TJJExtraEntry>& Extras() const { return extras_; }
  const TPointerList<TJJFlagEntry>& Flags() const { return flags_; }
  const TMemDataSetEx* WareTable() const { return ware_table_; }
  // The room that the parts waiting for their last one hold, of every kind.
  size_t PartsCapacity() const;

 private:
  class Composer;

  struct TParts {
    std::string Text;
    // A text past its bound is being refused, up to its last part.
    bool Refusing = false;
  };

  TJJFlagEntry& FlagOf(std::string_view ware_id);
  // The records of a text, checked against every bound that they could pass.
  std::vector<std::string_view> Records(TAuctionKind kind, std::string_view text);
  void ReleaseFlags();

  std::array<TParts, kAuctionKinds> parts_;
  // Side by side, so that walking them stays quick however many there are.
  std::vector<TJJWareRecord> wares_;
  TTextIndex ware_index_;
  TPointerList<TJJExtraEntry> extras_;
  TTextIndex extra_index_;
  TPointerList<TJJFlagEntry> flags_;
  TTextIndex flag_index_;
  const TMemDataSetEx* ware_table_ = nullptr;
};

}  // namespace quorvel
