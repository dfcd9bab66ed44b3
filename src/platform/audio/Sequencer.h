// Sequencer: writes music into a MixBuffer by beats, with note names and chord names.
//
// Songs repeat their notes a lot (the same chord tones, the same drum hits), so each
// distinct note (instrument, pitch, length) is rendered once and then mixed in wherever
// it recurs; velocity and pan are applied at the mix. That keeps start-up synthesis of
// minutes of music to a fraction of a second.
//
// Note names: a letter A to G, optional '#' or 'b', an octave: "C4" is middle C (MIDI 60).
// Phrases: space-separated "<note>:<beats>" items, "r:<beats>" a rest; the length may be
// left out to repeat the previous one ("E5:0.5 D5 C5" is three half beats).
//
// A deferring sequencer only writes its notes down (quick); RenderPending then renders and
// mixes them a few at a time, in the order they came, into the very same samples, so that a
// track can be made a piece at a time between a page's frames.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/audio/Instrument.h"
#include "platform/audio/MixBuffer.h"

namespace sky {

class Sequencer {
  public:
    /// Writes into `out` at `bpm`; `send` (optional) collects the echo send. With `defer`
    /// the notes wait for RenderPending (each instrument is copied at its first note: it must
    /// not change after that).
    Sequencer(MixBuffer& out, float bpm, MixBuffer* send = nullptr, bool defer = false);

    float bpm() const { return bpm_; }
    double beatSeconds() const { return 60.0 / bpm_; }
    int64_t Frame(double beat) const;

    /// A beat-long gain curve applied to notes added with `pump` set.
    void SetPump(std::vector<float> beatCurve) { pump_ = std::move(beatCurve); }

    struct Voice {
        float velocity = 1.0f;
        float pan = 0.0f;
        float send = 0.0f;  // share sent to the echo bus
        bool pump = false;
    };
    /// One note of `instrument` at `beat`, held `beats`. `midi` is the MIDI note number.
    void Note(const Instrument& instrument, double beat, double beats, int midi,
              const Voice& voice);
    /// A phrase (see above) starting at `beat`; returns the beat after its last item.
    double Phrase(const Instrument& instrument, double beat, std::string_view phrase,
                  const Voice& voice, int transpose = 0);

    /// MIDI number of a note name, or -1 if it is not one.
    static int NoteNumber(std::string_view name);
    static float Hz(int midi);
    /// The tones of a chord name ("D", "Bm", "G7", "Fmaj7", "Em7", "Asus4", "Cadd9",
    /// "Dm9") placed in the octave from `lowest` up: a close voicing that moves little
    /// from chord to chord. Empty if the name is not a chord.
    static std::vector<int> Chord(std::string_view name, int lowest);
    /// MIDI number of a chord's root in the octave from `lowest`, or -1.
    static int Root(std::string_view chord, int lowest);

    /// Distinct notes rendered so far (the rest were mixed from these).
    size_t renderedNotes() const { return cache_.size(); }

    /// Renders and mixes in up to `count` of the notes written down so far; returns how many
    /// are still waiting.
    size_t RenderPending(size_t count);
    size_t pendingNotes() const { return pending_.size() - nextPending_; }

  private:
    struct PendingNote {
        const Instrument* instrument;
        int64_t start;
        int64_t gate;
        int midi;
        Voice voice;
    };
    void Mix(const Instrument& instrument, int64_t start, int64_t gate, int midi,
             const Voice& voice);

    MixBuffer& out_;
    MixBuffer* send_;
    float bpm_;
    std::vector<float> pump_;
    std::map<std::tuple<const Instrument*, int, int64_t>, std::vector<float>> cache_;
    bool defer_ = false;
    std::map<const Instrument*, std::unique_ptr<Instrument>> copies_;
    std::vector<PendingNote> pending_;
    size_t nextPending_ = 0;
};

}  // namespace sky
