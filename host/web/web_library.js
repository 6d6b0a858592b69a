// The page's side of the browser host: each call is passed on to the page
// object the page gives the module (Module.page, in page.js). The two waits
// unwind the game's stack (Asyncify) and resume it when the page says so.
mergeInto(LibraryManager.library, {
  glorpak_web_frame__sig: 'ii',
  glorpak_web_frame: function(report) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['page'].frame(report, wakeUp);
    });
  },

  glorpak_web_take_input__sig: 'iii',
  glorpak_web_take_input: function(words, capacity) {
    return Module['page'].takeInput(words, capacity);
  },

  glorpak_web_sample_rate__sig: 'i',
  glorpak_web_sample_rate: function() {
    return Module['page'].sampleRate();
  },

  glorpak_web_volume__sig: 'i',
  glorpak_web_volume: function() {
    return Module['page'].volume();
  },

  glorpak_web_next_run__sig: 'iii',
  glorpak_web_next_run: function(buffer, capacity) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['page'].nextRun(function(words) {
        var bytes = [];
        words.forEach(function(word) {
          var encoded = new TextEncoder().encode(word);
          for (var i = 0; i < encoded.length; ++i) bytes.push(encoded[i]);
          bytes.push(0);
        });
        var length = Math.min(bytes.length, capacity);
        HEAPU8.set(bytes.slice(0, length), buffer);
        wakeUp(length);
      });
    });
  },

  glorpak_web_run_ended__sig: 'vi',
  glorpak_web_run_ended: function(exitCode) {
    Module['page'].runEnded(exitCode);
  },
});
