// The socket wrapper on real sockets over 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket.h"

namespace zunda::platform {
namespace {

using namespace std::chrono_literals;

struct Connected {
  Listener listener;
  Stream client, server;
};

Connected connect_loopback() {
  Connected c;
  c.listener = std::move(Listener::bind("127.0.0.1", 0)).value();
  const std::uint16_t port = c.listener.local_port().value();
  c.client = std::move(Stream::connect("127.0.0.1", port)).value();
  auto accepted = c.listener.accept();
  EXPECT_TRUE(accepted.ok() && accepted->has_value());
  c.server = std::move(**accepted);
  return c;
}

std::string receive_all(Stream& s, std::size_t want) {
  std::string out;
  char buf[4096];
  while (out.size() < want) {
    auto r = s.receive(buf, sizeof buf);
    if (!r.ok() || r->kind != Received::Kind::data) break;
    out.append(buf, r->size);
  }
  return out;
}

TEST(Listener, SystemChosenPortIsReportedAndNotShared) {
  auto listener = Listener::bind("127.0.0.1", 0);
  ASSERT_TRUE(listener.ok()) << listener.error();
  const std::uint16_t port = listener->local_port().value();
  EXPECT_NE(port, 0);
  auto again = Listener::bind("127.0.0.1", port);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "Address already in use (os error 98)");
  auto any = Listener::bind("0.0.0.0", 0);
  ASSERT_TRUE(any.ok()) << any.error();
}

TEST(Listener, AddressOfAnotherMachineIsRefused) {
  // 192.0.2.1 is reserved for documentation: no interface has it, nothing is sent.
  auto listener = Listener::bind("192.0.2.1", 0);
  ASSERT_FALSE(listener.ok());
  EXPECT_EQ(listener.error(), "Cannot assign requested address (os error 99)");
}

TEST(Listener, ANulInsideAHostNamesNoAddress) {
  using namespace std::string_literals;
  // Cut at its NUL each would be an address of this machine; whole, none is.
  for (const std::string& host : {"127.0.0.1\0x"s, "127.0.0.1\0"s, "\0"s, "0.0.0.0\0127.0.0.2"s}) {
    auto listener = Listener::bind(host, 0);
    ASSERT_FALSE(listener.ok()) << host;
    EXPECT_EQ(listener.error(), "failed to lookup address information: Name or service not known") << host;
    auto stream = Stream::connect(host, 9);
    ASSERT_FALSE(stream.ok()) << host;
    EXPECT_EQ(stream.error(), listener.error()) << host;
  }
}

TEST(Listener, NonBlockingAcceptWithNothingPending) {
  auto listener = std::move(Listener::bind("127.0.0.1", 0)).value();
  ASSERT_TRUE(listener.set_nonblocking(true).ok());
  auto none = listener.accept();
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
}

TEST(Stream, BytesBothWaysThroughAClone) {
  Connected c = connect_loopback();
  auto writer = c.server.try_clone();
  ASSERT_TRUE(writer.ok());
  // More than the system buffers at a LAN's MTU before the other end reads,
  // so it is written while the other end reads.
  const std::string big(1 << 20, 'x');
  Status sent = ok_status();
  std::thread writing([&] { sent = c.client.write_all(big); });
  EXPECT_EQ(receive_all(c.server, big.size()), big);
  writing.join();
  ASSERT_TRUE(sent.ok()) << sent.error();
  ASSERT_TRUE(writer->write_all("hola\n").ok());
  EXPECT_EQ(receive_all(c.client, 5), "hola\n");
}

TEST(Stream, KeepAliveIsOffUntilSetAndThenReadsAsSet) {
  Connected c = connect_loopback();
  EXPECT_EQ(c.server.keep_alive().value(), std::nullopt);
  const KeepAlive wanted{30s, 10s, 3};
  ASSERT_TRUE(c.server.set_keep_alive(wanted).ok());
  EXPECT_EQ(c.server.keep_alive().value(), wanted);
  // The option belongs to the connection, so every handle on it sees it.
  EXPECT_EQ(std::move(c.server.try_clone()).value().keep_alive().value(), wanted);
  EXPECT_EQ(c.client.keep_alive().value(), std::nullopt);
}

TEST(Stream, KeepAliveIsForTcpOnly) {
  auto ends = std::move(Stream::pair()).value();
  const Status set = ends.first.set_keep_alive(KeepAlive{30s, 10s, 3});
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.error(), "Operation not supported (os error 95)");
}

TEST(Stream, TimeOutThenEndOfStream) {
  Connected c = connect_loopback();
  ASSERT_TRUE(c.server.set_blocking(true).ok());
  ASSERT_TRUE(c.server.set_receive_timeout(20ms).ok());
  char buf[16];
  auto quiet = c.server.receive(buf, sizeof buf);
  ASSERT_TRUE(quiet.ok());
  EXPECT_EQ(quiet->kind, Received::Kind::timed_out);
  c.client.close();
  auto end = c.server.receive(buf, sizeof buf);
  ASSERT_TRUE(end.ok());
  EXPECT_EQ(end->kind, Received::Kind::end);
}

TEST(Stream, WritingToAClosedPeerFailsWithoutASignal) {
  auto ends = std::move(Stream::pair()).value();
  ends.second.close();
  auto sent = ends.first.write_all("x");
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(sent.error(), "Broken pipe (os error 32)");
}

TEST(Stream, ShutdownEndsThePeersStream) {
  Connected c = connect_loopback();
  ASSERT_TRUE(c.client.shutdown(ShutdownHow::write).ok());
  char buf[4];
  auto end = c.server.receive(buf, sizeof buf);
  ASSERT_TRUE(end.ok());
  EXPECT_EQ(end->kind, Received::Kind::end);
}

TEST(Stream, ConnectionRefusedHasTheSystemsText) {
  std::uint16_t port;
  {
    auto listener = std::move(Listener::bind("127.0.0.1", 0)).value();
    port = listener.local_port().value();
  }
  auto refused = Stream::connect("127.0.0.1", port);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Connection refused (os error 111)");
}

TEST(Stream, TheServerSeesTheAddressAClientConnectedFrom) {
  auto listener = std::move(Listener::bind("127.0.0.1", 0)).value();
  const std::uint16_t port = listener.local_port().value();
  for (const char* source : {"127.0.0.1", "127.0.0.2", "127.0.0.77"}) {
    auto client = Stream::connect_from(source, "127.0.0.1", port);
    ASSERT_TRUE(client.ok()) << source << ": " << client.error();
    auto accepted = std::move(listener.accept()).value();
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(accepted->peer_address().value(), source);
  }
  auto plain = std::move(Stream::connect("127.0.0.1", port)).value();
  EXPECT_EQ(std::move(listener.accept()).value()->peer_address().value(), "127.0.0.1");

  auto ends = std::move(Stream::pair()).value();
  EXPECT_EQ(ends.first.peer_address().value(), "");
  // 192.0.2.1 is reserved for documentation: no interface has it, nothing is sent.
  auto foreign = Stream::connect_from("192.0.2.1", "127.0.0.1", port);
  ASSERT_FALSE(foreign.ok());
  EXPECT_EQ(foreign.error(), "Cannot assign requested address (os error 99)");
}

// The two ends a bounded write is tried on: TCP over 127.0.0.1 whose reading
// end has a 4 KB receive buffer, as a phone that reads slowly, and a local
// socket pair. The writing end stays blocking, as the link keeps it.
struct WriteEnds {
  Listener listener;
  Stream writer, reader;
};

struct WriteTransport {
  const char* name;
  std::function<WriteEnds()> make;
  std::size_t more_than_buffered;  // bytes that never fit the system's buffers at once
};

const WriteTransport kWriteTransports[] = {
    {"tcp with a small receive buffer",
     [] {
       WriteEnds e;
       e.listener = std::move(Listener::bind("127.0.0.1", 0)).value();
       e.reader =
           std::move(Stream::connect_from("127.0.0.1", "127.0.0.1", e.listener.local_port().value(), 4096)).value();
       e.writer = std::move(std::move(e.listener.accept()).value()).value();
       EXPECT_TRUE(e.writer.set_blocking(true).ok());
       return e;
     },
     std::size_t{8} << 20},
    {"socket pair",
     [] {
       auto pair = std::move(Stream::pair()).value();
       return WriteEnds{Listener(), std::move(pair.first), std::move(pair.second)};
     },
     std::size_t{3} << 20},
};

// A peer that reads nothing: the write gives up once the system has taken no
// byte for the bound, what it took stays untaken, and the peer can still read it.
TEST(BoundedWrite, APeerThatReadsNothingStallsItOnceNoByteIsTakenForTheBound) {
  for (const WriteTransport& t : kWriteTransports) {
    SCOPED_TRACE(t.name);
    WriteEnds e = t.make();
    const std::string reply(t.more_than_buffered, 'r');
    const auto began = std::chrono::steady_clock::now();
    auto written = e.writer.write_all_bounded(reply, 300ms);
    const auto took = std::chrono::steady_clock::now() - began;
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(*written, Written::stalled);
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 10s);
    EXPECT_GT(e.writer.untaken_bytes().value(), 0u);
    ASSERT_TRUE(e.reader.set_receive_timeout(2s).ok());
    char buf[64];
    auto got = e.reader.receive(buf, sizeof buf);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got->kind, Received::Kind::data);
  }
}

// A peer that takes 64 KB every 20 ms receives the whole reply, more than the
// system's buffers hold, which takes longer than the bound; nothing is left
// untaken once it has read it.
TEST(BoundedWrite, APeerThatKeepsReadingTakesTheWholeReplyHoweverLongItLasts) {
  for (const WriteTransport& t : kWriteTransports) {
    SCOPED_TRACE(t.name);
    const std::string reply(t.more_than_buffered, 'r');
    WriteEnds e = t.make();
    std::atomic<std::size_t> read{0};
    std::thread reader([&] {
      const auto until = std::chrono::steady_clock::now() + 60s;
      char buf[65536];
      while (read < reply.size() && std::chrono::steady_clock::now() < until) {
        for (std::size_t turn = 0; turn < sizeof buf && read < reply.size();) {
          auto got = e.reader.receive(buf, sizeof buf - turn);
          if (!got.ok() || got->kind != Received::Kind::data) return;
          turn += got->size;
          read += got->size;
        }
        std::this_thread::sleep_for(20ms);
      }
    });
    const auto began = std::chrono::steady_clock::now();
    auto written = e.writer.write_all_bounded(reply, 300ms);
    const auto took = std::chrono::steady_clock::now() - began;
    reader.join();
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(*written, Written::whole);
    EXPECT_GT(took, 500ms) << "the reply fitted the system's buffers: the reader's pace was not felt";
    EXPECT_EQ(read, reply.size());
    EXPECT_EQ(e.writer.untaken_bytes().value(), 0u);
  }
}

// The progress rule alone, on a clock of its own. Each case hands bytes to
// the system and looks at what it holds untaken; the write is stalled from
// `stalled_from` on and not a millisecond before.
TEST(BoundedWrite, OnlyWhatThePeerTakesIsProgress) {
  struct Step {
    int at_ms;
    std::size_t handed;   // bytes the system accepted just before
    std::size_t untaken;  // what it then held untaken
  };
  struct Case {
    const char* name;
    std::size_t untaken_before;
    std::vector<Step> steps;
    int stalled_from_ms;
  };
  const Case cases[] = {
      {"nothing handed, nothing taken", 0, {}, 300},
      {"the system's buffer grows while the peer takes nothing", 0,
       {{100, 65536, 65536}, {200, 65536, 131072}, {290, 1 << 20, 131072 + (1 << 20)}}, 300},
      {"the peer takes one byte", 0, {{100, 65536, 65536}, {250, 0, 65535}}, 550},
      {"the peer takes what was untaken before the write", 1000, {{200, 0, 500}}, 500},
      {"taking again only what more handing made untaken is no new byte", 0,
       {{100, 100, 50}, {200, 100, 150}, {250, 0, 150}}, 400},
      {"the peer takes the rest later", 0, {{100, 100, 50}, {200, 100, 150}, {350, 0, 90}}, 650},
  };
  const auto t0 = PeerProgress::Clock::now();
  const auto at = [t0](int ms) { return t0 + std::chrono::milliseconds{ms}; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PeerProgress progress(c.untaken_before, t0, 300ms);
    for (const Step& step : c.steps) {
      ASSERT_FALSE(progress.stalled(at(step.at_ms)));
      progress.handed(step.handed);
      progress.looked(step.untaken, at(step.at_ms));
    }
    EXPECT_FALSE(progress.stalled(at(c.stalled_from_ms - 1)));
    EXPECT_TRUE(progress.stalled(at(c.stalled_from_ms)));
  }
}

// It is looked at about thirty times a bound, within 10 ms and 1 s, and the
// last look falls on the bound's end.
TEST(BoundedWrite, TheLookIntervalFollowsTheBound) {
  const struct {
    std::chrono::milliseconds bound, look;
  } cases[] = {{0ms, 10ms}, {300ms, 10ms}, {3s, 100ms}, {90s, 1000ms}, {10min, 1000ms}};
  for (const auto& c : cases) EXPECT_EQ(stall_look(c.bound), c.look) << c.bound.count();
  const auto t0 = PeerProgress::Clock::now();
  const PeerProgress progress(0, t0, 3s);
  EXPECT_EQ(progress.next_look(t0), 100ms);
  EXPECT_EQ(progress.next_look(t0 + 2950ms), 50ms);
  EXPECT_EQ(progress.next_look(t0 + 4s), 1ms);
}

TEST(BoundedWrite, APeerThatHasGoneFailsItWithTheSystemsText) {
  auto ends = std::move(Stream::pair()).value();
  ends.second.close();
  auto written = ends.first.write_all_bounded("x", 300ms);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "Broken pipe (os error 32)");
}

}  // namespace
}  // namespace zunda::platform
