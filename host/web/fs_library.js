// The file system calls of the browser's build that emscripten's own library
// gets wrong for us.
mergeInto(LibraryManager.library, {
  // fsync and fdatasync (the store is synced after each update). Emscripten's
  // version looks for an in-memory mount that node's own file system (the
  // node program's) does not have, and throws a TypeError that ends the
  // program on the spot: the store's save after a run killed it before its
  // WAV file was completed (a file shorter than the native one, its sizes
  // unwritten). Here the file is synced for real in node, and in the page's
  // memory there is nothing to sync.
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
#if NODERAWFS
      require('fs').fsyncSync(stream.nfd);
#endif
      return 0;
    } catch (e) {
      if (typeof FS != 'undefined' && e instanceof FS.ErrnoError) return e.errno;
      return {{{ cDefine('EIO') }}};
    }
  },
});
