// The page's side of the browser backend: the canvas, the keyboard, the
// pointer, full screen, the message boxes and the animation frames. The
// backend's C++ calls these; the page's own events wait in a queue until the
// program asks for its messages.
mergeInto(LibraryManager.library, {
  $Quarnel__deps: ['$Browser', '$GL'],
  $Quarnel: {
    events: [],
    motion: {x: 0, y: 0},
    context: 0,
    fullscreenWanted: false,
    dialogOpen: false,
    // Full-screen changes under way: while the page changes size under the
    // pointer, Chromium reports a mouse motion of its own, from where the
    // pointer was before, which is no motion of the user's.
    settling: 0,

    canvas: function() { return document.getElementById('canvas'); },
    screen: function() { return document.getElementById('screen'); },

    queue: function(type, a, b, c) { Quarnel.events.push([type, a || 0, b || 0, c || 0]); },

    holdsPointer: function() {
      return document.pointerLockElement === Quarnel.canvas() && !document.hidden;
    },

    // Virtual-key codes, as Windows gives them.
    namedKeys: {
      ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
      Escape: 0x1B, Enter: 0x0D, Tab: 0x09, Backspace: 0x08, Shift: 0x10,
      Control: 0x11, Alt: 0x12, ' ': 0x20,
    },

    // The code of the key by what it types: a Latin letter, a digit of the
    // digit row, or a named key; 0 for anything else.
    typedKey: function(event) {
      if (/^[a-zA-Z]$/.test(event.key)) return event.key.toUpperCase().charCodeAt(0);
      var digit = /^Digit([0-9])$/.exec(event.code);
      if (digit) return digit[1].charCodeAt(0);
      var f = /^F([0-9]{1,2})$/.exec(event.key);
      if (f && f[1] >= 1 && f[1] <= 12) return 0x70 + (f[1] - 1);
      return Quarnel.namedKeys[event.key] || 0;
    },

    // The letter of the key's place on a US keyboard, or 0.
    placeKey: function(event) {
      var letter = /^Key([A-Z])$/.exec(event.code);
      return letter ? letter[1].charCodeAt(0) : 0;
    },

    // A layout of another script types a letter that is not Latin.
    typesLatin: function(event) {
      return !(event.key.length === 1 && /\p{L}/u.test(event.key) &&
               !/[a-zA-Z]/.test(event.key));
    },

    // Keys whose browser defaults (scrolling, help) the viewer takes.
    takenKeys: ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'F1', ' '],

    onKey: function(event) {
      if (Quarnel.dialogOpen) return;
      if (Quarnel.takenKeys.indexOf(event.key) >= 0) event.preventDefault();
      var flags = (Quarnel.typesLatin(event) ? 1 : 0) | (event.repeat ? 2 : 0);
      Quarnel.queue(event.type === 'keydown' ? 1 : 2, Quarnel.typedKey(event),
                    Quarnel.placeKey(event), flags);
    },

    // Asks for the pointer, and for full screen where the program has it,
    // while the page still has the click's user gesture: the pointer first,
    // since asking for full screen uses the gesture up.
    askForPointer: function() {
      var canvas = Quarnel.canvas();
      if (document.pointerLockElement !== canvas && canvas.requestPointerLock) {
        try {
          var asked = canvas.requestPointerLock();
          if (asked && asked.catch) asked.catch(function() {});
        } catch (e) {}
      }
    },

    askForFullscreen: function() {
      var screen = Quarnel.screen();
      if (document.fullscreenElement === screen) return Promise.resolve();
      if (!screen.requestFullscreen) return Promise.reject(new Error('no full screen'));
      return Quarnel.settle(screen.requestFullscreen({navigationUI: 'hide'}));
    },

    leaveFullscreen: function() {
      if (document.fullscreenElement)
        Quarnel.settle(document.exitFullscreen()).catch(function() {});
    },

    // Motion is no one's until the change and the frame after it are over.
    settle: function(change) {
      Quarnel.settling++;
      var settled = function() {
        requestAnimationFrame(function() {
          requestAnimationFrame(function() { Quarnel.settling--; });
        });
      };
      change.then(settled, settled);
      return change;
    },

    onCanvasClick: function() {
      if (Quarnel.dialogOpen) return;
      Quarnel.askForPointer();
      if (Quarnel.fullscreenWanted && !document.fullscreenElement)
        Quarnel.askForFullscreen().catch(function() {});
    },

    onPointerLockChange: function() {
      // A lock asked for before a message box came up is no lock while it
      // waits: its buttons want the pointer.
      if (Quarnel.dialogOpen && document.pointerLockElement) {
        document.exitPointerLock();
        return;
      }
      Quarnel.canvas().classList.toggle('held', Quarnel.holdsPointer());
      Quarnel.queue(3, Quarnel.holdsPointer() ? 1 : 0);
    },

    onFullscreenChange: function() {
      // Leaving full screen through the browser is switching away.
      if (!document.fullscreenElement && Quarnel.fullscreenWanted &&
          document.pointerLockElement) {
        document.exitPointerLock();
      }
    },

    onVisibilityChange: function() {
      Quarnel.queue(4, document.hidden ? 1 : 0);
      Quarnel.queue(3, Quarnel.holdsPointer() ? 1 : 0);
    },

    onMouseMove: function(event) {
      if (!Quarnel.holdsPointer() || Quarnel.settling > 0) return;
      Quarnel.motion.x += event.movementX;
      Quarnel.motion.y += event.movementY;
    },

    start: function() {
      var canvas = Quarnel.canvas();
      Module.canvas = canvas;
      document.addEventListener('keydown', Quarnel.onKey, true);
      document.addEventListener('keyup', Quarnel.onKey, true);
      document.addEventListener('pointerlockchange', Quarnel.onPointerLockChange);
      document.addEventListener('fullscreenchange', Quarnel.onFullscreenChange);
      document.addEventListener('visibilitychange', Quarnel.onVisibilityChange);
      document.addEventListener('mousemove', Quarnel.onMouseMove);
      canvas.addEventListener('click', Quarnel.onCanvasClick);
      canvas.addEventListener('webglcontextlost', function(event) {
        event.preventDefault();
      });
    },

    // A message box: the caption, the text with its line breaks, and one
    // or two buttons. Return answers the first, Escape the last. Resolves
    // with the button's place.
    messageBox: function(text, caption, buttons) {
      return new Promise(function(resolve) {
        var dialog = document.getElementById('dialog');
        var labels = buttons === 2 ? ['Yes', 'No'] : ['OK'];
        dialog.querySelector('.caption').textContent = caption;
        dialog.querySelector('.text').textContent = text;
        var row = dialog.querySelector('.buttons');
        row.textContent = '';
        var answer = function(place, gesture) {
          document.removeEventListener('keydown', onKey, true);
          dialog.hidden = true;
          Quarnel.dialogOpen = false;
          // A question's answer goes on to the view: a click asks for the
          // pointer with it.
          if (gesture && buttons === 2) Quarnel.askForPointer();
          resolve(place);
        };
        var onKey = function(event) {
          if (event.key === 'Enter') answer(0, true);
          else if (event.key === 'Escape') answer(labels.length - 1, false);
          else return;
          event.preventDefault();
          event.stopPropagation();
        };
        labels.forEach(function(label, place) {
          var button = document.createElement('button');
          button.textContent = label;
          button.addEventListener('click', function() { answer(place, true); });
          row.appendChild(button);
        });
        // The box takes the pointer, as a message box does on the desktop:
        // a canvas holding it would take the clicks meant for the buttons.
        if (document.pointerLockElement) document.exitPointerLock();
        Quarnel.dialogOpen = true;
        dialog.hidden = false;
        document.addEventListener('keydown', onKey, true);
        row.firstChild.focus();
      });
    },
  },

  quarnel_page_start__deps: ['$Quarnel'],
  quarnel_page_start: function() { Quarnel.start(); },

  quarnel_take_event__deps: ['$Quarnel'],
  quarnel_take_event: function(out) {
    var event = Quarnel.events.shift();
    if (!event) return 0;
    for (var i = 0; i < 4; i++) HEAP32[(out >> 2) + i] = event[i];
    return 1;
  },

  quarnel_take_motion__deps: ['$Quarnel'],
  quarnel_take_motion: function(x, y) {
    HEAP32[x >> 2] = Quarnel.motion.x;
    HEAP32[y >> 2] = Quarnel.motion.y;
    Quarnel.motion.x = Quarnel.motion.y = 0;
  },

  quarnel_page_has_focus__deps: ['$Quarnel'],
  quarnel_page_has_focus: function() { return Quarnel.holdsPointer() ? 1 : 0; },

  quarnel_set_canvas__deps: ['$Quarnel'],
  quarnel_set_canvas: function(title, width, height) {
    var canvas = Quarnel.canvas();
    document.title = UTF8ToString(title);
    canvas.width = width;
    canvas.height = height;
  },

  quarnel_show_cursor__deps: ['$Quarnel'],
  quarnel_show_cursor: function(shown) {
    Quarnel.canvas().classList.toggle('no-cursor', !shown);
  },

  // One WebGL context for the canvas, made once: a canvas keeps the context
  // it first gave, so a window made anew (F1) draws with it again.
  quarnel_create_context__deps: ['$Quarnel', '$Browser', '$GL'],
  quarnel_create_context: function() {
    if (!Quarnel.context) {
      var attributes = {antialias: false, depth: true, stencil: false,
                        alpha: false, majorVersion: 1};
      if (!Browser.createContext(Quarnel.canvas(), true, true, attributes)) return 0;
      Quarnel.context = GL.currentContext.handle;
    }
    return Quarnel.context;
  },

  quarnel_make_current__deps: ['$GL'],
  quarnel_make_current: function(context) {
    return GL.makeContextCurrent(context || null) ? 1 : (context ? 0 : 1);
  },

  quarnel_enter_fullscreen__deps: ['$Quarnel', '$Asyncify'],
  quarnel_enter_fullscreen: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      Quarnel.askForPointer();
      Quarnel.askForFullscreen().then(function() {
        Quarnel.fullscreenWanted = true;
        wakeUp(1);
      }, function() {
        wakeUp(0);
      });
    });
  },

  quarnel_leave_fullscreen__deps: ['$Quarnel'],
  quarnel_leave_fullscreen: function() {
    Quarnel.fullscreenWanted = false;
    Quarnel.leaveFullscreen();
  },

  quarnel_message_box__deps: ['$Quarnel', '$Asyncify'],
  quarnel_message_box: function(text, caption, buttons) {
    return Asyncify.handleSleep(function(wakeUp) {
      Quarnel.messageBox(UTF8ToString(text), UTF8ToString(caption), buttons)
          .then(wakeUp);
    });
  },

  quarnel_wait_for_frame__deps: ['$Asyncify'],
  quarnel_wait_for_frame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      requestAnimationFrame(function() { wakeUp(); });
    });
  },

  quarnel_page_end__deps: ['$Quarnel'],
  quarnel_page_end: function(exitCode) {
    Quarnel.fullscreenWanted = false;
    if (document.pointerLockElement) document.exitPointerLock();
    Quarnel.leaveFullscreen();
    Quarnel.canvas().hidden = true;
    var ended = document.getElementById('ended');
    ended.hidden = false;
    ended.dataset.exitCode = exitCode;
  },
});
