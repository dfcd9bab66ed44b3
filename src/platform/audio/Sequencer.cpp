/*
 * Turns beats, note names and chord names into samples added to a MixBuffer. Phrase parses text
 * into calls of Note, which converts beats to frames and either mixes at once or queues the note
 * for RenderPending; both ways end in Mix. Mix renders a note through Instrument::Render only when
 * its cache has none for that instrument, pitch and length, then adds it to the output and, if
 * asked, to the echo send. Render seeds depend on how many notes are cached already, so the order
 * of notes affects the samples.
 */
#include "platform/audio/Sequencer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace sky {

namespace {

// "2", "0.5", ".25": a plain decimal (no locale, no exceptions); `fallback` if malformed.
double ParseBeats(std::string_view text, double fallback) {
    // "2.25" builds up as 2, then 2.2, then 2.25, as `scale` shrinks tenfold per decimal. A sign
    // or a second point is malformed, and so is text without a digit, such as "" or ".".
    double whole = 0.0, scale = 1.0;
    bool point = false, digits = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                scale *= 0.1;
                whole += (c - '0') * scale;
            } else {
                whole = whole * 10.0 + (c - '0');
            }
        } else {
            return fallback;
        }
    }
    return digits ? whole : fallback;
}

}  // namespace

Sequencer::Sequencer(MixBuffer& out, float bpm, MixBuffer* send, bool defer)
    : out_(out), send_(send), bpm_(bpm > 0.0f ? bpm : 120.0f), defer_(defer) {}

// Rounds from the absolute beat, so errors do not add up along a song. At 120 bpm and 44100 Hz,
// beat 1.5 is frame 33075.
int64_t Sequencer::Frame(double beat) const {
    return static_cast<int64_t>(std::llround(beat * beatSeconds() * out_.sampleRate()));
}

void Sequencer::Note(const Instrument& instrument, double beat, double beats, int midi,
                     const Voice& voice) {
    int64_t start = Frame(beat);
    // From the length alone (not from the end's frame), so that a note recurring anywhere
    // has the very same length and is mixed from the same rendering.
    int64_t gate = Frame(beats);
    if (!defer_) {
        Mix(instrument, start, gate, midi, voice);
        return;
    }
    // The copy stands for the instrument from here on (the caller's may be gone by the time
    // the note is rendered), and it is one copy per instrument, so notes share renderings
    // exactly as they would at once.
    auto& copy = copies_[&instrument];
    if (!copy) copy = std::make_unique<Instrument>(instrument);
    // The pointer stays valid as copies_ grows, since the map owns each copy through a unique_ptr.
    pending_.push_back({copy.get(), start, gate, midi, voice});
}

// Goes strictly in queue order: the render seed includes the cache size, so another order would
// give other noise.
size_t Sequencer::RenderPending(size_t count) {
    for (; count > 0 && nextPending_ < pending_.size(); --count, ++nextPending_) {
        const PendingNote& n = pending_[nextPending_];
        Mix(*n.instrument, n.start, n.gate, n.midi, n.voice);
    }
    if (nextPending_ == pending_.size()) {
        // The swap frees the queue's memory, which clear() would keep. The cursor must return to 0
        // with it, or pendingNotes() would subtract past zero.
        std::vector<PendingNote>().swap(pending_);
        nextPending_ = 0;
    }
    return pendingNotes();
}

void Sequencer::Mix(const Instrument& instrument, int64_t start, int64_t gate, int midi,
                    const Voice& voice) {
    // The key holds the instrument's address, not its settings, so a patch must stay unchanged at
    // its address while this sequencer is in use. Velocity, pan and send are left out because they
    // act only at the mix.
    auto key = std::make_tuple(&instrument, midi, gate);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        float gateSeconds = static_cast<float>(gate) / static_cast<float>(out_.sampleRate());
        auto rendered = instrument.Render(Hz(midi), gateSeconds, out_.sampleRate(),
                                          static_cast<uint32_t>(midi * 131 + cache_.size()));
        it = cache_.emplace(key, std::move(rendered)).first;
    }
    // The pump curve is read here, not when the note is queued, so deferred notes get the curve
    // set at the time they are rendered. An empty curve becomes null because MixBuffer::Add takes
    // a remainder by the shape's size.
    const std::vector<float>* shape = voice.pump && !pump_.empty() ? &pump_ : nullptr;
    out_.Add(it->second, start, voice.velocity, voice.pan, shape);
    if (send_ && voice.send > 0.0f)
        send_->Add(it->second, start, voice.velocity * voice.send, voice.pan, shape);
}

// Items without a length take the last one given, or one beat at the start. "E5:0.5 D5 C5" from
// beat 4 plays at 4, 4.5 and 5, and returns 5.5.
double Sequencer::Phrase(const Instrument& instrument, double beat, std::string_view phrase,
                         const Voice& voice, int transpose) {
    double length = 1.0;
    size_t pos = 0;
    while (pos < phrase.size()) {
        while (pos < phrase.size() && phrase[pos] == ' ') ++pos;
        size_t end = phrase.find(' ', pos);
        if (end == std::string_view::npos) end = phrase.size();
        std::string_view item = phrase.substr(pos, end - pos);
        pos = end;
        if (item.empty()) continue;
        std::string_view note = item;
        if (size_t colon = item.find(':'); colon != std::string_view::npos) {
            note = item.substr(0, colon);
            length = ParseBeats(item.substr(colon + 1), length);
        }
        if (note != "r") {
            int midi = NoteNumber(note);
            // Held for 92% of its slot, so the release starts just before the next item. An
            // unreadable name plays nothing but still takes up its time, like a rest.
            if (midi >= 0) Note(instrument, beat, length * 0.92, midi + transpose, voice);
        }
        beat += length;
    }
    return beat;
}

int Sequencer::NoteNumber(std::string_view name) {
    static constexpr int kLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return -1;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int pc = kLetter[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++pc;
        ++i;
    } else if (name[i] == 'b') {
        --pc;
        ++i;
    }
    int octave = 0;
    auto [p, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
    // The octave must use up the rest of the name, so "C4x" and "C#" are refused, while "C-1" is
    // read as 0.
    if (ec != std::errc() || p != name.data() + name.size() || i == name.size()) return -1;
    // "C4" gives 5 x 12 + 0 = 60 and "Bb3" gives 4 x 12 + 10 = 58. The pitch class may step out of
    // 0..11 and still land right: "Cb4" is 60 - 1 = 59.
    return (octave + 1) * 12 + pc;
}

float Sequencer::Hz(int midi) {
    return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

namespace {

// Root pitch class and what follows it, or -1.
int RootClass(std::string_view chord, std::string_view& quality) {
    // "Bbm7" splits into "Bb" and "m7". The octave is added only so that NoteNumber accepts the
    // root; the remainder by 12 drops it again.
    std::string probe(
        chord.substr(0, chord.size() > 1 && (chord[1] == '#' || chord[1] == 'b') ? 2 : 1));
    int midi = Sequencer::NoteNumber(probe + "4");
    if (midi < 0) return -1;
    quality = chord.substr(probe.size());
    return midi % 12;
}

}  // namespace

int Sequencer::Root(std::string_view chord, int lowest) {
    std::string_view quality;
    int pc = RootClass(chord, quality);
    if (pc < 0) return -1;
    // The double remainder keeps the offset in 0..11 even when pc - lowest is negative: B (11)
    // from 48 gives -37, then -1, then 11, so note 59.
    return lowest + ((pc - lowest) % 12 + 12) % 12;
}

std::vector<int> Sequencer::Chord(std::string_view name, int lowest) {
    std::string_view quality;
    int pc = RootClass(name, quality);
    if (pc < 0) return {};
    static const std::map<std::string_view, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}},   {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},     {"add9", {0, 4, 7, 14}}, {"m9", {0, 3, 7, 10, 14}},
        {"6", {0, 4, 7, 9}},     {"m6", {0, 3, 7, 9}},    {"dim", {0, 3, 6}},
    };
    auto it = kQualities.find(quality);
    if (it == kQualities.end()) return {};
    std::vector<int> notes;
    for (int interval : it->second) {
        int tone = (pc + interval) % 12;
        // Each tone is folded into the octave on its own, so the root need not be lowest: G7 from
        // 60 becomes 62, 65, 67, 71.
        notes.push_back(lowest + ((tone - lowest) % 12 + 12) % 12);
    }
    std::sort(notes.begin(), notes.end());
    // unique() drops only neighbouring equals, so the sort has to come first.
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    return notes;
}

}  // namespace sky
