/*
 * Carries packets between modules and a practice server over a loopback socket. Connect opens the
 * socket and starts a reader thread, which cuts the stream into packets. A packet goes either to
 * the SendRequest that waits for it or through the filters to the subscribers. The mutex guards
 * the handover between the two threads and the recorded calls and statuses; filters, receivers and
 * status sinks are called without it.
 */
#include "loopback_channel.h"

#include <algorithm>

#include "base/error.h"
#include "base/numbers.h"

namespace quorvel {

LoopbackChannel::~LoopbackChannel() {
  Disconnect();
}

template <typename Interface>
std::vector<Interface*> LoopbackChannel::AttachedAs() const {
  std::vector<Interface*> found;
  for (TInterfaceModule* module : attached_) {
    if (Interface* offered = module->As<Interface>()) found.push_back(offered);
  }
  return found;
}

// Takes the mutex itself, so the caller must not hold it.
void LoopbackChannel::Record(const std::string& call) {
  const std::scoped_lock lock(mutex_);
  Calls.push_back(call);
}

// Only the module's address is kept, so the module must outlive delivery. Subscribing it twice to
// one type delivers such a packet twice.
void LoopbackChannel::Subscribe(TInterfaceModule& module, const std::vector<uint16_t>& packet_types) {
  subscriptions_.emplace_back(&module, packet_types);
}

// The flag changes only what is recorded; either way the connection is made, or has failed, on
// return.
bool LoopbackChannel::Connect(bool wait) {
  Record(wait ? "Connect wait" : "Connect");
  Close();
  socket_ = std::make_unique<TcpSocket>();
  try {
    socket_->Connect("127.0.0.1", Port, Deadline::After(5000));
  } catch (const Error& error) {
    LastError = error.what();
    Report(CS_CONNECT_FAILED, LastError);
    return false;
  }
  // Cleared before the reader starts, since the reader sets it when it ends and a later reset
  // would wipe that out.
  closed_ = false;
  reader_ = std::thread([this] { Read(); });
  Report(CS_CONNECTED, {});
  return true;
}

bool LoopbackChannel::IsConnected() {
  return socket_ && socket_->IsOpen();
}

void LoopbackChannel::Disconnect() {
  // Without a socket nothing is recorded, so a second call in a row leaves no trace.
  if (!socket_) return;
  Record("Disconnect");
  Close();
}

void LoopbackChannel::Close() {
  if (!socket_) return;
  // The abort ends the reader's blocking receive so that the join can return; the socket is freed
  // last because the reader uses it until then. The reader thread cannot run this, as it cannot
  // join itself.
  socket_->Abort();
  if (reader_.joinable()) reader_.join();
  socket_.reset();
}

void LoopbackChannel::Send(const TSocketPacket& packet) {
  // Filters change a copy, so the caller's packet stays as it was.
  TSocketPacket copy;
  copy.Assign(packet);
  for (IPacketFilter* filter : AttachedAs<IPacketFilter>()) filter->BeforeSend(copy);
  if (!IsConnected()) throw Error("未连接");
  socket_->SendAll(copy.Bytes(), Deadline::After(5000));
}

bool LoopbackChannel::SendRequest(TSocketPacket& request, TSocketPacket* reply) {
  Record("SendRequest " + std::to_string(request.GetPacketType()));
  std::unique_lock lock(mutex_);
  // Set before sending, or a quick answer could reach the reader first and be delivered as an
  // ordinary packet.
  awaiting_ = true;
  answer_.reset();
  lock.unlock();
  try {
    Send(request);
  } catch (const Error& error) {
    LastError = error.what();
    const std::scoped_lock relock(mutex_);
    // No answer will come, so the next packet must take the ordinary way again.
    awaiting_ = false;
    return false;
  }
  lock.lock();
  // There is no time limit: the wait ends with the next packet, whatever its type, or with the end
  // of the connection.
  answered_.wait(lock, [&] { return answer_ || closed_; });
  awaiting_ = false;
  std::unique_ptr<TSocketPacket> answer = std::move(answer_);
  lock.unlock();
  if (!answer) {
    LastError = "连接被断开";
    return false;
  }
  // The reader hands answers over unfiltered, so the filters run here, on the caller's thread.
  // Without a reply to fill, the answer goes to the subscribers.
  for (IPacketFilter* filter : AttachedAs<IPacketFilter>()) filter->AfterReceive(*answer);
  if (reply) {
    reply->Assign(*answer);
  } else {
    Deliver(*answer);
  }
  return true;
}

// Unlike SendRequest, lets the error of a failed send reach the caller.
void LoopbackChannel::SendPacket(TSocketPacket& packet) {
  Record("SendPacket " + std::to_string(packet.GetPacketType()));
  Send(packet);
}

void LoopbackChannel::Read() {
  try {
    for (;;) {
      const std::string header = socket_->ReceiveExact(TSocketPacket::kHeaderSize, {});
      // The header starts with the body's length, low byte first and without the header itself: 05
      // 01 announces 261 bytes.
      const std::string body = socket_->ReceiveExact(ReadLittleEndian<uint16_t>(header), {});
      auto packet = std::make_unique<TSocketPacket>(body.size());
      std::ranges::copy(header, packet->Header().begin());
      std::ranges::copy(body, packet->Body().begin());
      {
        const std::scoped_lock lock(mutex_);
        // Once an answer is stored, a further packet is delivered normally even if the waiting
        // caller has not woken yet.
        if (awaiting_ && !answer_) {
          answer_ = std::move(packet);
          answered_.notify_all();
          continue;
        }
      }
      for (IPacketFilter* filter : AttachedAs<IPacketFilter>()) filter->AfterReceive(*packet);
      Deliver(*packet);
    }
  } catch (const Error&) {
    // The server closed the connection, or the module did.
  }
  {
    // Wakes a request still waiting, which would otherwise never return.
    const std::scoped_lock lock(mutex_);
    closed_ = true;
    answered_.notify_all();
  }
  // Close aborts the socket before it joins this thread, so the check tells an end from the other
  // side from one asked for here.
  if (socket_->IsOpen()) Report(CS_DISCONNECTED, "连接被断开");
}

void LoopbackChannel::Deliver(TSocketPacket& packet) {
  // Receivers get the same packet object in order of subscription, so a later one sees what an
  // earlier one changed.
  for (const auto& [module, types] : subscriptions_) {
    if (std::ranges::find(types, packet.GetPacketType()) == types.end()) continue;
    if (IPacketReceiver* receiver = module->As<IPacketReceiver>()) receiver->OnPacket(packet);
  }
}

void LoopbackChannel::Report(TChannelStatus status, const std::string& text) {
  {
    // Released before the sinks run, so a sink may call back into the channel, which takes this
    // mutex again.
    const std::scoped_lock lock(mutex_);
    Statuses.emplace_back(status, text);
  }
  for (IChannelStatusSink* sink : AttachedAs<IChannelStatusSink>()) sink->OnStatus(status, text);
}

}  // namespace quorvel
