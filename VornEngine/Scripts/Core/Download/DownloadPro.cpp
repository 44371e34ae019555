/*
 * Keeps each download in one of three containers: handlers waiting for a place, handlers whose
 * routine has yet to take its first step, and running requests. Download makes a handler and
 * starts or queues it; the coroutine then moves it to the request map, sends the request and
 * passes the result to DownloadFinished, which frees the place and starts the oldest waiting
 * handler. The running count rises in the routine and falls in DownloadFinished, so each rise
 * needs its one fall. Cancelling depends on which container holds the url.
 */
#include "Core/Download/DownloadPro.h"

#include <algorithm>

#include "Core/Routine/FrameRoutine.h"
#include "host/Log.h"
#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(DownloadPro, "VornEngine.Core.DownloadPro");
using DownloadProSingletonBase = ComponentSingleton<DownloadPro>;
HOST_TYPE_NAME(DownloadProSingletonBase, "VornEngine.ComponentSingleton`1[VornEngine.Core.DownloadPro]");

DownloadPro::DownloadPro() = default;
DownloadPro::~DownloadPro() = default;

void DownloadPro::InitializeSingleton() {
    m_multiDownloadCount = 2;
    m_downloadCount = 0;
    m_requestDic.clear();
    m_waitDic.clear();
    m_startingDic.clear();
}

// Raising the limit starts nothing by itself: waiting handlers still move up one at a time, as
// earlier downloads end.
void DownloadPro::SetMultiDownloadCount(int multiDownloadCount) { m_multiDownloadCount = multiDownloadCount; }

std::shared_ptr<DownloadHandlerPro> DownloadPro::Find(const std::string& url) const {
    // A running download's handler is reached through its request, which knows it by the host's
    // handler type, hence the cast.
    if (auto it = m_requestDic.find(url); it != m_requestDic.end())
        return std::dynamic_pointer_cast<DownloadHandlerPro>(it->second->downloadHandler());
    if (auto it = m_startingDic.find(url); it != m_startingDic.end()) return it->second;
    auto it = std::find_if(m_waitDic.begin(), m_waitDic.end(), [&](const auto& e) { return e.first == url; });
    return it != m_waitDic.end() ? it->second : nullptr;
}

std::shared_ptr<DownloadHandlerPro> DownloadPro::FindByTemporaryPath(const std::string& tempPath) const {
    for (const auto& [url, request] : m_requestDic)
        if (auto h = std::dynamic_pointer_cast<DownloadHandlerPro>(request->downloadHandler()); h && h->tempPath() == tempPath)
            return h;
    for (const auto& [url, h] : m_startingDic)
        if (h->tempPath() == tempPath) return h;
    for (const auto& [url, h] : m_waitDic)
        if (h->tempPath() == tempPath) return h;
    return nullptr;
}

std::shared_ptr<DownloadHandlerPro> DownloadPro::Download(const std::string& url, const std::string& savePath, Check check) {
    // The url is looked up before the temporary path: a repeated call would otherwise collide with
    // its own download and be refused.
    if (m_requestDic.count(url) || m_startingDic.count(url) ||
        std::any_of(m_waitDic.begin(), m_waitDic.end(), [&](const auto& e) { return e.first == url; }))
        return Find(url);
    // Targets that differ only by extension share a temporary file: never let
    // two downloads append to one file.
    const std::string temp = DownloadHandlerPro::TemporaryPathOf(savePath);
    if (auto other = FindByTemporaryPath(temp)) {
        const std::string error = "the temporary file '" + temp + "' is in use by the download of '" + other->url() + "'";
        Host::Debug::LogError("DownloadPro: cannot download '" + url + "': " + error);
        // The refused handler enters none of the containers, so it takes no place and holds up
        // nothing.
        return std::shared_ptr<DownloadHandlerPro>(new DownloadHandlerPro(DownloadHandlerPro::Refused{}, url, savePath, error));
    }
    auto handler = std::make_shared<DownloadHandlerPro>(url, savePath);
    if (handler->failed()) return handler;  // a target outside the data folder, or no temporary file
    handler->m_check = std::move(check);
    // With a limit of 2, a count of 1 starts the handler at once and a count of 2 queues it.
    if (m_downloadCount < m_multiDownloadCount)
        StartDownload(handler);
    else
        m_waitDic.emplace_back(url, handler);
    return handler;
}

void DownloadPro::StartDownload(const std::shared_ptr<DownloadHandlerPro>& handler) {
    // Entered before the routine exists, so a second call in the same frame finds the url and the
    // first step finds its entry.
    m_startingDic[handler->url()] = handler;
    FrameRoutineFactory::CreateAndStart(DownloadRoutine(Host::WeakRef<DownloadPro>(this), handler));
}

// Static, with its arguments by value: they live in the coroutine's frame across the wait, and the
// weak reference lets the singleton be destroyed meanwhile.
Host::Routine DownloadPro::DownloadRoutine(Host::WeakRef<DownloadPro> self, std::shared_ptr<DownloadHandlerPro> handler) {
    DownloadPro* pro = self.Get();
    if (!pro) co_return;
    // The handler is compared too: after a cancel and a new Download of the same url, the entry
    // belongs to the newer handler and must stay.
    if (auto it = pro->m_startingDic.find(handler->url()); it != pro->m_startingDic.end() && it->second == handler)
        pro->m_startingDic.erase(it);
    // The count has not been raised yet, so this exit must not go through DownloadFinished, which
    // lowers it.
    if (handler->failing()) {  // cancelled before this first step: its place goes to the next
        pro->StartNextIfFree();
        co_return;
    }

    ++pro->m_downloadCount;
    auto request = Host::WebRequest::Get(handler->url());
    // Stored before the wait, so that Find and CancelDownload can reach the running request.
    pro->m_requestDic[handler->url()] = request;
    request->chunkedTransfer = true;
    request->connectTimeoutMs = pro->timeouts.connectMs;
    request->stallTimeoutMs = pro->timeouts.stallMs;
    request->stallMinBytes = pro->timeouts.stallMinBytes;
    request->disposeDownloadHandlerOnDispose = true;
    request->SetRequestHeader("Range", handler->headerRangeValue());
    request->SetDownloadHandler(handler);
    handler->Download();
    co_await request->SendWebRequest();

    // The singleton may have gone during the wait, so `pro` must not be used past this point; the
    // weak reference is asked again.
    if (DownloadPro* alive = self.Get()) {
        alive->DownloadFinished(request);
    } else {
        handler->Release();
        request->Dispose();
    }
}

void DownloadPro::DownloadFinished(const std::shared_ptr<Host::WebRequest>& request) {
    auto handler = std::dynamic_pointer_cast<DownloadHandlerPro>(request->downloadHandler());
    if (request->isDone()) {
        if (auto it = m_requestDic.find(request->url()); it != m_requestDic.end() && it->second == request)
            m_requestDic.erase(it);
        if (handler && !handler->done() && !handler->restartRequested()) {
            const std::string& error = request->error();
            // An empty error means the request reported no problem although the handler is not
            // done. The host's time-out text is replaced by TIMED_OUT_ERROR, which callers can
            // compare with; other texts pass unchanged.
            handler->Fail(error.empty()                             ? "the download ended before its body was complete"
                          : error == Host::WebRequest::TIMEOUT_ERROR ? TIMED_OUT_ERROR
                                                                     : error);
            // Comes after the url has left m_requestDic: code that sees failed() and calls
            // Download again must get a new handler, not this one.
            handler->MarkFailed();
        }
        if (handler) handler->Release();
        request->Dispose();
    }
    --m_downloadCount;

    // A 416 that did not match the temporary file: the same download again from 0.
    if (handler && handler->restartRequested()) {
        // The restart takes the place just freed, ahead of the waiting handlers: a count of 2
        // drops to 1 and returns to 2 at the new routine's first step.
        if (handler->PrepareRestart()) {
            StartDownload(handler);
            return;
        }
        handler->MarkFailed();
    }
    if (!m_waitDic.empty()) {
        // Copied out first, because the erase destroys the pair that holds it.
        auto next = m_waitDic.front().second;
        m_waitDic.erase(m_waitDic.begin());
        StartDownload(next);
    }
}

// Serves a start cancelled before it was counted, so no place was freed and the limit must be
// checked: with limit 2, a count of 2 starts nothing and a count of 1 starts the oldest.
void DownloadPro::StartNextIfFree() {
    if (m_waitDic.empty() || m_downloadCount >= m_multiDownloadCount) return;
    auto next = m_waitDic.front().second;
    m_waitDic.erase(m_waitDic.begin());
    StartDownload(next);
}

void DownloadPro::CancelDownload(const std::string& url) {
    if (auto it = std::find_if(m_waitDic.begin(), m_waitDic.end(), [&](const auto& e) { return e.first == url; });
        it != m_waitDic.end()) {
        auto handler = it->second;
        m_waitDic.erase(it);
        handler->Fail(CANCELLED_ERROR);
        handler->MarkFailed();
        handler->Release();
        return;
    }
    if (auto it = m_startingDic.find(url); it != m_startingDic.end()) {
        auto handler = it->second;
        // Erased at once, so the url can be downloaded anew in this frame; the old routine keeps
        // its own reference to the handler.
        m_startingDic.erase(it);
        handler->Fail(CANCELLED_ERROR);  // its routine's first step sees it and ends
        handler->MarkFailed();
        handler->Release();
        return;
    }
    if (auto it = m_requestDic.find(url); it != m_requestDic.end()) {
        // Only Fail is called here. The request stays in its map and keeps its place until the
        // routine resumes and DownloadFinished does the rest.
        if (auto handler = std::dynamic_pointer_cast<DownloadHandlerPro>(it->second->downloadHandler()))
            handler->Fail(CANCELLED_ERROR);
        it->second->Abort();  // the routine resumes on a later frame, finishes it and marks it failed
    }
}

void DownloadPro::CancelDownload(const std::shared_ptr<DownloadHandlerPro>& handler) {
    // A handler left over from an earlier download of the same url must not stop the newer one.
    if (handler && Find(handler->url()) == handler) CancelDownload(handler->url());
}

// Ends what is left in all three containers before the base class is told. Routines still
// suspended hold a weak reference and take their own way out.
void DownloadPro::OnDestroyed() {
    for (auto& [url, request] : m_requestDic) {
        if (auto handler = std::dynamic_pointer_cast<DownloadHandlerPro>(request->downloadHandler())) {
            handler->Fail(CANCELLED_ERROR);
            handler->MarkFailed();
            handler->Release();
        }
        request->Dispose();
    }
    for (auto& [url, handler] : m_waitDic) {
        handler->Fail(CANCELLED_ERROR);
        handler->MarkFailed();
        handler->Release();
    }
    for (auto& [url, handler] : m_startingDic) {
        handler->Fail(CANCELLED_ERROR);
        handler->MarkFailed();
        handler->Release();
    }
    m_requestDic.clear();
    m_waitDic.clear();
    m_startingDic.clear();
    ComponentSingleton<DownloadPro>::OnDestroyed();
}

} // namespace VornEngine::Core
