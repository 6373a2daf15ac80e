// The socket wrapper on real sockets over 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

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
  const std::string big(1 << 20, 'x');
  ASSERT_TRUE(c.client.write_all(big).ok());
  EXPECT_EQ(receive_all(c.server, big.size()), big);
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

}  // namespace
}  // namespace zunda::platform
