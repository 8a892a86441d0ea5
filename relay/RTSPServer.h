#pragma once

#include "relay/ConfigEntry.h"
#include "relay/ILogger.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gst/rtsp-server/rtsp-server.h>

// The RTSP server on port 7444: one shared media factory per feed, its GLib main loop on a worker thread.
class RTSPServer {
public:
    RTSPServer(const std::vector<ConfigEntry>& endpoints, std::shared_ptr<ILogger> logger);
    virtual ~RTSPServer();
    RTSPServer(const RTSPServer&) = delete;
    RTSPServer& operator=(const RTSPServer&) = delete;

    // Starts the worker and returns once the server listens; throws std::runtime_error when the port
    // cannot be bound, std::system_error when the thread cannot be made.
    void Start();
    // Ends the loop, waits for the worker and releases loop and server; safe right after Start.
    void Stop();

    static std::string BuildLaunchLine(const ConfigEntry& entry);
    // Sends the payloader's packets on one list per picture (up to the RTP marker): the server hands
    // each buffer or list from the media's thread to its sending thread, so one hand-off per picture.
    // A picture still held when the stream is flushed, stopped (READY or below) or started again is dropped.
    static void BatchPictures(GstElement* payloader);

private:
    void Run();
    bool Setup(std::string& error);

    // What the client handlers share: they may run on client threads after the server object has gone.
    struct ClientHub {
        std::shared_ptr<ILogger> logger;
        std::mutex mutex;
        int clients = 0;
    };

    static void OnClientConnected(GstRTSPServer* server, GstRTSPClient* client, gpointer self);
    static void OnClientDisconnected(GstRTSPClient* client, gpointer hub);
    static void OnSetupRequest(GstRTSPClient* client, GstRTSPContext* ctx, gpointer hub);
    static void OnMediaConfigure(GstRTSPMediaFactory* factory, GstRTSPMedia* media, gpointer self);
    static void OnPlayRequest(GstRTSPClient* client, GstRTSPContext* ctx, gpointer self);
    static void ReleaseHub(gpointer hub, GClosure* closure);
    static gboolean QuitLoop(gpointer self);
    static gboolean QuitWhenClientsGone(gpointer self);

    GMainLoop* m_loop = nullptr;
    GstRTSPServer* m_server = nullptr;
    std::thread m_thread;
    std::vector<ConfigEntry> m_endpoints;
    std::string m_port;
    std::shared_ptr<ILogger> m_logger;

    // Hand-over between the worker and the owner's thread.
    std::mutex m_mutex;
    std::condition_variable m_setupDone;
    enum class SetupState { Pending, Listening, Failed } m_setupState = SetupState::Pending;
    std::string m_setupError;
    bool m_stopRequested = false;
    guint m_sourceId = 0;
    guint m_quitId = 0;
    std::shared_ptr<ClientHub> m_hub;
    gint64 m_quitDeadline = 0;
};
