// The command bodies, one function per command, each taking its arguments already
// read and typed by the dispatcher, in the order of the command table. The
// dispatcher writes the value as JSON; a failure's text goes to the page as it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "base/result.h"
#include "app/dispatch.h"
#include "app/platform.h"
#include "app/replies.h"
#include "store/records.h"

namespace zunda::commands {

// The most items one listing answers.
inline constexpr std::uint32_t kListReceivedCap = 5000;
inline constexpr std::uint32_t kListTaxHistoryCap = 20000;

// Whether the database file exists. Only "no such file" counts as missing; any
// other failure to read the path's metadata is that failure's text.
Result<bool> database_exists(const std::filesystem::path& path);

// Data commands (commands_data.cpp).
Result<std::string> save_local_item(std::string_view payload_type, std::string_view payload_json, bool push,
                                    AppHandle& app);
Result<std::vector<ReceivedItem>> list_received(std::uint32_t limit, AppHandle& app);
Result<std::uint64_t> pending_to_phone(AppHandle& app);
Result<bool> save_tax_snapshot(std::string_view row_json, AppHandle& app);
Result<std::vector<TaxHistoryRow>> list_tax_history(std::uint32_t limit, AppHandle& app);
Result<bool> delete_tax_snapshot(std::string_view id, AppHandle& app);
// No device id (null or absent) forgets every paired phone.
Result<std::uint64_t> forget_phone(std::optional<std::string_view> device_id, AppHandle& app);

// Phone-link commands (commands_link.cpp).
Result<SyncStatus> sync_status(AppHandle& app, SyncState& sync);
Result<std::string> start_pairing(std::string_view host, AppHandle& app, AppState& state, SyncState& sync);
// None when no pairing session is held.
Result<std::optional<PairingStatus>> pairing_status(AppState& state);
Status stop_pairing(AppState& state);

// File and system commands (commands_system.cpp).
std::string app_version(AppHandle& app);
Result<std::string> save_download(std::string_view name, std::string_view data_b64, AppHandle& app);
Status reveal_in_folder(std::string_view path);
Result<std::vector<LanInterface>> list_lan_interfaces();

// Sealing commands (commands_secrets.cpp): a secret's bytes in Base64, sealed
// for the current user and opened again, both answered as Base64 text.
Result<std::string> seal_secret(std::string_view plain_b64, AppHandle& app);
Result<std::string> open_secret(std::string_view sealed_b64, AppHandle& app);

// The private IPv4 addresses among these (10/8, 172.16/12, 192.168/16), in order.
std::vector<LanInterface> private_lan_interfaces(const std::vector<platform::Ipv4Address>& addresses);

}  // namespace zunda::commands
