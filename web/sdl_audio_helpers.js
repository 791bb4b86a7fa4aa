// SDL's audio code calls two of emscripten's JavaScript helpers by name from its own
// JavaScript; depending on them here makes the linker keep them.
mergeInto(LibraryManager.library, {
  ho_keep_sdl_audio_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  ho_keep_sdl_audio_helpers: function () {},
});
