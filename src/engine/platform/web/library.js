// Parts of Emscripten's JS library that the browser build needs but that nothing names by
// itself: SDL's audio glue calls autoResumeAudioContext and dynCall (a port of SDL would have
// pulled them in), and our own glue copies strings into the heap with stringToNewUTF8.
mergeInto(LibraryManager.library, {
  tripile_web_runtime__deps: ['$autoResumeAudioContext', '$dynCall', '$stringToNewUTF8'],
  tripile_web_runtime: function () {},
});
