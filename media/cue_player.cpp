#include "media/cue_player.h"

#include <mediastreamer2/msfileplayer.h>
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/msticker.h>
#include <mediastreamer2/msvolume.h>

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <vector>

#include "internal/mediastreamer_factory.h"
#include "internal/sound_cards.h"

namespace qel {

namespace {

// How long a card may take to play out what it holds once the file has ended (a sound
// server can buffer a second or more); the graph is taken apart only after that.
constexpr int kDrainMs = 4000;

// A graph of filters linked in a row under one ticker, taken apart in reverse.
struct CueGraph {
    MSTicker* ticker = nullptr;
    std::vector<MSFilter*> chain;  // file player first, card writer last
    MSSndCard* card = nullptr;     // held while its writer may use it

    ~CueGraph() {
        if (ticker != nullptr) {
            ms_ticker_detach(ticker, chain.front());
            for (size_t i = 0; i + 1 < chain.size(); ++i)
                ms_filter_unlink(chain[i], 0, chain[i + 1], 0);
            ms_ticker_destroy(ticker);
        }
        for (MSFilter* f : chain) ms_filter_destroy(f);
        if (card != nullptr) ms_snd_card_unref(card);
    }
};

// The file player takes any file without a WAV header as raw samples; a cue must be a WAV.
bool IsWavFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    if (!in.read(head, sizeof head)) return false;
    return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

int FilterInt(MSFilter* f, unsigned method, int fallback) {
    int value = fallback;
    if (ms_filter_call_method(f, method, &value) != 0) return fallback;
    return value;
}

}  // namespace

struct CuePlayer::Impl {
    MSFactory* factory = media::SharedFactory();
    std::unique_ptr<CueGraph> graph;
    // Graphs whose file has ended, kept while the card plays out the rest.
    std::vector<std::unique_ptr<CueGraph>> draining;
    MSFilter* volume = nullptr;  // inside graph while it plays
    int volumePercent = 100;
    // Tells a stale end report (of an earlier playback) from the current one.
    std::atomic<unsigned> generation{0};
    std::function<void()> onFinished;

    void ApplyVolume() const {
        if (volume == nullptr) return;
        float gain = static_cast<float>(volumePercent) / 100.0f;
        ms_filter_call_method(volume, MS_VOLUME_SET_GAIN, &gain);
    }
};

CuePlayer::CuePlayer() : impl_(std::make_unique<Impl>()) {}

CuePlayer::~CuePlayer() {
    impl_->graph.reset();
    impl_->draining.clear();
}

bool CuePlayer::Play(const std::string& path, int device) {
    if (impl_->graph || !IsWavFile(path)) return false;
    auto graph = std::make_unique<CueGraph>();
    graph->card = media::CardAt(media::CardUse::Playback, device);
    MSSndCard* card = graph->card;
    if (card == nullptr) return false;
    MSFilter* reader = ms_factory_create_filter(impl_->factory, MS_FILE_PLAYER_ID);
    if (reader == nullptr) return false;
    graph->chain.push_back(reader);
    if (ms_filter_call_method(reader, MS_FILE_PLAYER_OPEN, const_cast<char*>(path.c_str())) != 0)
        return false;
    const int rate = FilterInt(reader, MS_FILTER_GET_SAMPLE_RATE, 8000);
    const int channels = FilterInt(reader, MS_FILTER_GET_NCHANNELS, 1);

    MSFilter* writer = ms_snd_card_create_writer(card);
    if (writer == nullptr) return false;
    int wantRate = rate, wantChannels = channels;
    ms_filter_call_method(writer, MS_FILTER_SET_SAMPLE_RATE, &wantRate);
    ms_filter_call_method(writer, MS_FILTER_SET_NCHANNELS, &wantChannels);
    const int cardRate = FilterInt(writer, MS_FILTER_GET_SAMPLE_RATE, rate);
    const int cardChannels = FilterInt(writer, MS_FILTER_GET_NCHANNELS, channels);

    // A card that cannot take the file's format gets it converted on the way.
    if (cardRate != rate || cardChannels != channels) {
        MSFilter* resampler = ms_factory_create_filter(impl_->factory, MS_RESAMPLE_ID);
        if (resampler == nullptr) {
            ms_filter_destroy(writer);
            return false;
        }
        int in = rate, out = cardRate, inCh = channels, outCh = cardChannels;
        ms_filter_call_method(resampler, MS_FILTER_SET_SAMPLE_RATE, &in);
        ms_filter_call_method(resampler, MS_FILTER_SET_OUTPUT_SAMPLE_RATE, &out);
        ms_filter_call_method(resampler, MS_FILTER_SET_NCHANNELS, &inCh);
        ms_filter_call_method(resampler, MS_FILTER_SET_OUTPUT_NCHANNELS, &outCh);
        graph->chain.push_back(resampler);
    }
    MSFilter* volume = ms_factory_create_filter(impl_->factory, MS_VOLUME_ID);
    if (volume == nullptr) {
        ms_filter_destroy(writer);
        return false;
    }
    graph->chain.push_back(volume);
    graph->chain.push_back(writer);

    // The file player reports its end on the ticker's thread; the report is handed to
    // this object's thread (dropped if the player is gone by then) with the number of
    // the playback it ends, so a repeated report cannot end a later playback.
    ++impl_->generation;
    ms_filter_add_notify_callback(
        reader,
        [](void* user, MSFilter*, unsigned int id, void*) {
            if (id != MS_FILE_PLAYER_EOF && id != MS_PLAYER_EOF) return;
            auto* self = static_cast<CuePlayer*>(user);
            const unsigned current = self->impl_->generation.load();
            QMetaObject::invokeMethod(
                self, [self, current] { self->Finish(current); }, Qt::QueuedConnection);
        },
        this, TRUE);

    for (size_t i = 0; i + 1 < graph->chain.size(); ++i)
        ms_filter_link(graph->chain[i], 0, graph->chain[i + 1], 0);
    if (ms_filter_call_method_noarg(reader, MS_FILE_PLAYER_START) != 0) {
        for (size_t i = 0; i + 1 < graph->chain.size(); ++i)
            ms_filter_unlink(graph->chain[i], 0, graph->chain[i + 1], 0);
        return false;
    }
    graph->ticker = ms_ticker_new();
    ms_ticker_attach(graph->ticker, reader);

    impl_->volume = volume;
    impl_->ApplyVolume();
    impl_->graph = std::move(graph);
    return true;
}

void CuePlayer::Finish(unsigned generation) {
    if (!impl_->graph || generation != impl_->generation.load()) return;
    impl_->volume = nullptr;
    CueGraph* ended = impl_->graph.get();
    impl_->draining.push_back(std::move(impl_->graph));
    QTimer::singleShot(kDrainMs, this, [this, ended] {
        std::erase_if(impl_->draining, [ended](const auto& g) { return g.get() == ended; });
    });
    if (impl_->onFinished) impl_->onFinished();
}

bool CuePlayer::IsActive() const { return impl_->graph != nullptr; }

void CuePlayer::SetVolume(int percent) {
    impl_->volumePercent = std::clamp(percent, 0, 100);
    impl_->ApplyVolume();
}

void CuePlayer::SetFinishedHandler(std::function<void()> onFinished) {
    impl_->onFinished = std::move(onFinished);
}

}  // namespace qel
