/*
 * Holds a copy of one download's data and serves it through the client's interface until
 * Invalidate is called. A client may keep its reference longer, so the getters test m_valid and
 * then fall back to neutral values.
 */
#pragma once
// A snapshot of one download for a client's callback (CefDownloadItem); invalidated
// once the callback has returned. UI thread.

#include <cstdint>
#include <string>

#include "cef/CefDownloadItem.h"

class DownloadItemImpl : public CefDownloadItem {
 public:
  enum class State { InProgress, Complete, Canceled };
  struct Data {
    uint32_t id = 0;
    std::wstring url;
    std::wstring suggestedName;
    std::wstring fullPath;
    int64_t received = 0;
    // -1 stands for a size not known, and is also what an invalidated item reports.
    int64_t total = -1;
    State state = State::InProgress;
  };

  explicit DownloadItemImpl(const Data& data) : m_data(data) {}
  void Invalidate() { m_valid = false; }

  bool IsValid() override { return m_valid; }
  // After Invalidate all three state tests are false, so a kept item matches no state.
  bool IsInProgress() override { return m_valid && m_data.state == State::InProgress; }
  bool IsComplete() override { return m_valid && m_data.state == State::Complete; }
  bool IsCanceled() override { return m_valid && m_data.state == State::Canceled; }
  int64_t GetReceivedBytes() override { return m_valid ? m_data.received : 0; }
  int64_t GetTotalBytes() override { return m_valid ? m_data.total : -1; }
  int GetPercentComplete() override;
  CefString GetFullPath() override { return m_valid ? m_data.fullPath : std::wstring(); }
  // Still answers after Invalidate, unlike the other getters, so a kept item can be matched to its
  // download.
  uint32_t GetId() override { return m_data.id; }
  CefString GetURL() override { return m_valid ? m_data.url : std::wstring(); }
  CefString GetSuggestedFileName() override { return m_valid ? m_data.suggestedName : std::wstring(); }

 private:
  Data m_data;
  bool m_valid = true;
  IMPLEMENT_REFCOUNTING(DownloadItemImpl);
};
