/*
 * Keeps every live handle in one process-wide map from an issued number to shared ownership of the
 * handle, guarded by one mutex. AddHandle issues numbers in rising order from 0x1000 and never
 * reuses one, so a closed name stays unknown. FindHandle returns a shared reference, which keeps
 * the handle alive through a concurrent RemoveHandle.
 */
#include "handles.h"

#include <unordered_map>

namespace inet {

namespace {
struct Table {
  std::mutex mutex;
  std::uintptr_t next = 0x1000;  // never 0: 0 is the failure value
  std::unordered_map<std::uintptr_t, std::shared_ptr<Handle>> live;
};

Table& TheTable() {
  // A function-local static is built on first use, so the table exists before any handle is added.
  static Table table;
  return table;
}
}  // namespace

HINTERNET AddHandle(std::shared_ptr<Handle> handle) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const std::uintptr_t name = table.next++;
  table.live.emplace(name, std::move(handle));
  return reinterpret_cast<HINTERNET>(name);
}

std::shared_ptr<Handle> FindHandle(HINTERNET name) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  auto found = table.live.find(reinterpret_cast<std::uintptr_t>(name));
  return found == table.live.end() ? nullptr : found->second;
}

bool RemoveHandle(HINTERNET name) {
  std::shared_ptr<Handle> removed;  // released after the lock, outside the table
  Table& table = TheTable();
  {
    std::lock_guard lock(table.mutex);
    auto found = table.live.find(reinterpret_cast<std::uintptr_t>(name));
    if (found == table.live.end()) return false;
    removed = std::move(found->second);
    table.live.erase(found);
  }
  return true;
}

}  // namespace inet
