// The game's sound in the page. The game's tones are rendered in the
// WebAssembly (the same band-limited square waves the window plays), a host
// frame's worth at a time; here they wait in a short queue that the audio
// device takes them from. This one file is both the page's script and, loaded
// again with audioWorklet.addModule, the audio thread's processor.
'use strict';

// How much sound waits ahead of what is heard: about 40 ms (the page hands
// it over once a refresh, and a refresh may come late), never more than
// 50 ms; silence added when it runs low, and the pauses between tones
// shortened when it grows (the device's clock and the page's drift apart a
// little).
class ToneQueue {
  constructor(rate) {
    this.lowWater = Math.round(rate * 0.005);
    this.target = Math.round(rate * 0.040);
    this.slack = Math.round(rate * 0.005);
    this.maxLead = Math.round(rate * 0.050);
    this.shortestGap = Math.round(rate * 0.001);
    this.chunks = [];   // Float32Arrays, the first read from `offset` on
    this.offset = 0;
    this.queued = 0;
    this.started = false;
    this.paused = false;
    this.underruns = 0;         // times the sound ran dry while the game was sending it
    this.dry = false;
    this.dropped = 0;
    this.maxQueued = 0;
  }

  // A frame's fresh samples.
  push(samples) {
    let fresh = samples;
    let silence = 0;
    if (this.queued < this.lowWater) silence = Math.max(0, this.target - this.queued - fresh.length);
    const total = this.queued + silence + fresh.length;
    if (total > this.target + this.slack) {
      const trim = Math.min(fresh.length, total - this.target);
      fresh = this.trim(fresh, trim, total > this.maxLead);
    }
    if (silence > 0) this.append(new Float32Array(silence));
    if (fresh.length > 0) this.append(fresh);
    this.started = true;
    this.maxQueued = Math.max(this.maxQueued, this.queued);
  }

  append(chunk) {
    this.chunks.push(chunk);
    this.queued += chunk.length;
  }

  // Takes up to `count` samples out of `samples`: first from its silent runs
  // (each keeps its first millisecond, so no pause between two tones goes
  // whole), then, when `mustTrim`, the oldest sound waiting.
  trim(samples, count, mustTrim) {
    const kept = [];
    let taken = 0;
    let i = 0;
    while (i < samples.length) {
      let end = i;
      while (end < samples.length && samples[end] === 0) ++end;
      const run = end - i;
      if (run >= this.shortestGap) {
        const cut = Math.min(count - taken, run - this.shortestGap);
        for (let k = 0; k < run - cut; ++k) kept.push(0);
        taken += cut;
        i = end;
      } else {
        kept.push(samples[i]);
        ++i;
      }
    }
    let result = Float32Array.from(kept);
    this.dropped += taken;
    if (mustTrim && taken < count) this.dropOldest(count - taken);
    return result;
  }

  dropOldest(count) {
    while (count > 0 && this.chunks.length > 0) {
      const first = this.chunks[0];
      const left = first.length - this.offset;
      const n = Math.min(left, count);
      this.offset += n;
      this.queued -= n;
      this.dropped += n;
      count -= n;
      if (this.offset === first.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
  }

  // Fills `out`; counts an underrun when sound was expected and ran out.
  pull(out) {
    let i = 0;
    while (i < out.length && this.chunks.length > 0) {
      const first = this.chunks[0];
      const n = Math.min(out.length - i, first.length - this.offset);
      out.set(first.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      this.queued -= n;
      if (this.offset === first.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (i < out.length) {
      out.fill(0, i);
      if (this.started && !this.paused && !this.dry) ++this.underruns;
      this.dry = true;
    } else {
      this.dry = false;
    }
  }

  // The game stops sending (a hidden page): what waits is dropped, and the
  // silence that follows is not an underrun.
  pause(paused) {
    this.paused = paused;
    if (paused) {
      this.chunks = [];
      this.offset = 0;
      this.queued = 0;
      this.started = false;
    }
  }

  stats(rate) {
    return {
      queuedMs: (1000 * this.queued) / rate,
      maxQueuedMs: (1000 * this.maxQueued) / rate,
      underruns: this.underruns,
      dropped: this.dropped,
    };
  }
}

if (typeof registerProcessor === 'function') {
  // The audio thread: the queue lives here, fed by messages from the page.
  class ToneProcessor extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new ToneQueue(sampleRate);
      this.quanta = 0;
      this.port.onmessage = (e) => {
        if (e.data.samples) this.queue.push(e.data.samples);
        if ('pause' in e.data) this.queue.pause(e.data.pause);
      };
    }
    process(inputs, outputs) {
      this.queue.pull(outputs[0][0]);
      for (let c = 1; c < outputs[0].length; ++c) outputs[0][c].set(outputs[0][0]);
      // About eight times a second the page hears how the queue stands.
      if (++this.quanta % 48 === 0) this.port.postMessage(this.queue.stats(sampleRate));
      return true;
    }
  }
  registerProcessor('glorpak-tones', ToneProcessor);
} else {
  // The page: an AudioContext started on the player's first gesture, with the
  // queue on the audio thread (AudioWorklet) or, where worklets are not
  // allowed (a page not served over https or from localhost), in the page
  // behind a ScriptProcessor.
  window.GlorpakAudio = class GlorpakAudio {
    constructor() {
      this.context = null;
      this.node = null;
      this.queue = null;        // the fallback's
      this.rate = 0;            // 0 until the node takes samples
      this.latest = { queuedMs: 0, maxQueuedMs: 0, underruns: 0, dropped: 0 };
      this.starting = null;
      this.peaks = [];          // the loudest sample of each of the last frames pushed
      this.paused = false;
      // After a while of silence (the title and attract screens, the silent
      // demonstration game) the device is let rest, and woken by the next tone.
      this.idle = false;
      this.lastSoundAt = 0;
    }

    // Called from a user gesture: the context may only start there.
    start() {
      if (this.context) {
        // A key or a click may well be followed by a tone: the device wakes for it.
        if (this.idle) {
          this.idle = false;
          this.tell({ pause: this.paused });
        }
        this.lastSoundAt = performance.now();
        if (this.context.state === 'suspended' && !this.paused) this.context.resume();
        return;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      this.lastSoundAt = performance.now();
      this.context = new Context({ latencyHint: 'interactive' });
      this.context.resume();
      const ready = this.context.audioWorklet
        ? this.context.audioWorklet.addModule(GlorpakAudio.scriptUrl)
            .then(() => this.useWorklet(), () => this.useScriptProcessor())
        : Promise.resolve(this.useScriptProcessor());
      this.starting = ready.catch((e) => console.warn('glorpak: no sound:', e));
    }

    useWorklet() {
      this.node = new AudioWorkletNode(this.context, 'glorpak-tones', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [1],
      });
      this.node.port.onmessage = (e) => { this.latest = e.data; };
      this.node.connect(this.context.destination);
      this.rate = this.context.sampleRate;
    }

    useScriptProcessor() {
      this.queue = new ToneQueue(this.context.sampleRate);
      this.node = this.context.createScriptProcessor(1024, 0, 1);
      this.node.onaudioprocess = (e) => {
        this.queue.pull(e.outputBuffer.getChannelData(0));
        this.latest = this.queue.stats(this.context.sampleRate);
      };
      this.node.connect(this.context.destination);
      this.rate = this.context.sampleRate;
    }

    // A host frame's samples, 16-bit as rendered.
    push(int16) {
      if (!this.rate || int16.length === 0) return;
      const samples = new Float32Array(int16.length);
      let peak = 0;
      for (let i = 0; i < int16.length; ++i) {
        samples[i] = int16[i] / 32768;
        peak = Math.max(peak, Math.abs(int16[i]));
      }
      this.peaks.push(peak);
      if (this.peaks.length > 60) this.peaks.shift();
      const now = performance.now();
      if (peak > 0) {
        this.lastSoundAt = now;
        if (this.idle) {
          // A tone after the rest: the queue starts afresh, its usual lead ahead.
          this.idle = false;
          this.tell({ pause: this.paused });
          if (!this.paused) this.context.resume();
        }
      } else if (this.idle) {
        return;
      } else if (!this.paused && now - this.lastSoundAt > GlorpakAudio.IDLE_AFTER_MS) {
        this.idle = true;
        this.tell({ pause: true });
        this.context.suspend();
        return;
      }
      if (this.queue) this.queue.push(samples);
      else this.node.port.postMessage({ samples }, [samples.buffer]);
    }

    tell(message) {
      if (this.queue) this.queue.pause(message.pause);
      else if (this.node) this.node.port.postMessage(message);
    }

    // A hidden page stops the game and its sound.
    pause(paused) {
      this.paused = paused;
      if (!this.context) return;
      this.tell({ pause: paused || this.idle });
      if (paused || this.idle) this.context.suspend();
      else this.context.resume();
    }

    stats() {
      return Object.assign({ state: this.context ? this.context.state : 'none', rate: this.rate,
        peak: Math.max(0, ...this.peaks), paused: this.paused, idle: this.idle }, this.latest);
    }
  };
  window.GlorpakAudio.scriptUrl = document.currentScript ? document.currentScript.src : 'audio.js';
  window.GlorpakAudio.IDLE_AFTER_MS = 2000;
}
