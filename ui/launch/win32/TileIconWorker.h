// The icons of the application tiles, fetched on a worker thread: the shell's icon of each program (system
// image list, WOW64 file-system redirection switched off around the look-up) and each store application's
// image file, every distinct one once, at the tile's icon size. Under Wine the shell takes several
// milliseconds a program, so fetching on the user-interface thread held the first rows back for seconds.
//
// The worker writes each finished icon into its own slot of a batch it shares with the window, marks the
// slot done and posts the window a message; the window reads the slot only after that message. No lock:
// each slot has one writer, and its done flag orders the hand-over. Stop asks the worker to end after the
// icon it is on; the batch lives until both sides have let it go, so a window may go first.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/launch/AppList.h"

class CTileIconWorker {
public:
    CTileIconWorker() = default;
    ~CTileIconWorker() { Stop(); }
    CTileIconWorker(const CTileIconWorker&) = delete;
    CTileIconWorker& operator=(const CTileIconWorker&) = delete;

    // Stops any earlier batch and starts fetching sources at size x size pixels; posts message to window
    // (wParam the batch number, lParam the source index) as each icon is done, found or not. False, logged,
    // when the thread could not be started.
    bool Start(HWND window, UINT message, const std::vector<TileIconPlan::Source>& sources, int size, BOOL wow64);
    void Stop();

    // The batch number the messages of the current batch carry.
    WPARAM BatchNumber() const { return m_nBatch; }
    // The icon of a source once its message arrived: size x size premultiplied pixels in bottom-up rows,
    // or null when it is not done or has no icon.
    const std::vector<uint32_t>* Icon(size_t source) const;
    int Size() const { return m_nSize; }

    struct Batch;

private:
    std::shared_ptr<Batch> m_pBatch;
    WPARAM m_nBatch = 0;
    int m_nSize = 0;
};
