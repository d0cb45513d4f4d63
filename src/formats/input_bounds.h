// The bounds of what a server may send, each well above what a real one sends. Input past a bound is refused as a
// malformed packet is, told once in the host's log, and the memory it took is given back; docs/formats.md lists them.
#pragma once

#include <cstddef>

namespace quorvel {

inline constexpr size_t kMb = size_t{1024} * 1024;

// A packet body once inflated, on "Trade" and "Market". A real market's largest body is a snapshot part of some
// hundred kilobytes.
inline constexpr size_t kMaxInflatedBody = 4 * kMb;
// A file of "WareParam" or a report once inflated. Real ware files and reports are a few megabytes at most.
inline constexpr size_t kMaxInflatedFile = 64 * kMb;

// The files of one download whose failures are told one by one; the rest are counted. Each has its line in
// "Update.log".
inline constexpr size_t kMaxToldSaveFailures = 10;
// The reports that the report download remembers, the latest ones.
inline constexpr size_t kMaxReportFiles = 1000;

// The block tables of one data directory: a real one has some tens of tables, the largest of a few thousand rows of
// some tens of columns. A table a listed file, as many as the file list may list.
inline constexpr size_t kMaxDataTables = 20'000;
inline constexpr size_t kMaxDataValues = 2'000'000;

// The auction data. A real market auctions some hundreds, at most a few thousand wares at a time, each record of it
// under 200 bytes, and a snapshot of them all is a few hundred kilobytes in a few parts.
// The parts of one text, joined, and a text alone.
inline constexpr size_t kMaxAuctionText = 8 * kMb;
// One record of a text.
inline constexpr size_t kMaxAuctionRecord = 1024;
// The records of one text.
inline constexpr size_t kMaxAuctionRecords = 50'000;
// The keys of each table: the wares, the extras and the flags.
inline constexpr size_t kMaxAuctionKeys = 20'000;

// The lines of one fill notice: a real one reports a few fills, and a notice shows some lines of it.
inline constexpr size_t kMaxFillNoticeLines = 50;

// The market states: a real server has a handful of markets, each record of a few hundred bytes.
inline constexpr size_t kMaxMarkets = 256;
inline constexpr size_t kMaxMarketStateRecord = 4096;
// The records of one body of market states.
inline constexpr size_t kMaxMarketStateRecords = 4096;

}  // namespace quorvel
