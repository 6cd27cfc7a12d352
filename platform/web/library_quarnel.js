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
    ended: false,
    // The keys down now, by their place, with what they type: the browser
    // tells nothing of a key let go in another tab or window.
    held: {},
    // Until this time, the pointer lock is asked for again when the browser
    // drops it: F1 switches full screen, and the browser lets go of the
    // pointer as the page leaves it, while the key's activation lasts (some
    // seconds). Once the lock is back, Escape lets it go as usual.
    keepPointerUntil: 0,
    // Full-screen changes under way: while the page changes size under the
    // pointer, Chromium reports a mouse motion of its own, from where the
    // pointer was before, which is no motion of the user's.
    settling: 0,
    // The view's size, and the one it had before its last change. After
    // full screen comes or goes, Firefox reports motions of its own as it
    // moves the locked pointer to the new view's centre, some frames later,
    // which are no motion of the user's: every motion is left out for a
    // moment after each full-screen change, and the jump between the two
    // centres for a second after the view's size changed.
    // (Times are null until the first change: emscripten writes this object
    // out as JSON, which has no -Infinity.)
    view: null,
    viewBefore: null,
    viewChangedAt: null,
    fullscreenChangedAt: null,

    canvas: function() { return document.getElementById('canvas'); },
    screen: function() { return document.getElementById('screen'); },

    // The page's events, as the backend's Page_Event_Type numbers them
    // (web.h; tests/structure/check-page-events.sh holds the two lists
    // together).
    pageEvents: {keyDown: 1, keyUp: 2, focus: 3, hidden: 4},

    queue: function(type, a, b, c) { Quarnel.events.push([type, a || 0, b || 0, c || 0]); },

    // The focus: the pointer held by the canvas, or, on a touch screen,
    // the canvas touched since the page last showed.
    holdsPointer: function() {
      return (document.pointerLockElement === Quarnel.canvas() || Quarnel.touched) &&
             !document.hidden;
    },

    // The client area the program sees, and the last viewport it set in it.
    client: {width: 640, height: 480},
    viewport: null,

    // The canvas on the page: the client area's size, or the largest box of
    // its aspect that the page's view holds where that is less (a phone's,
    // either way up), so that nothing of it lies beyond the view; in full
    // screen the largest such box on the screen. Its drawing buffer has a
    // pixel for each of the screen's there, and the program's viewport is
    // scaled to it, so the picture is drawn at the screen's own pixels.
    fit: function() {
      Quarnel.noteView();
      var canvas = Quarnel.canvas();
      var aspect = Quarnel.client.height / Quarnel.client.width;
      var full = document.fullscreenElement === Quarnel.screen();
      var view = document.documentElement;
      var width = Math.floor(full ? Math.min(innerWidth, innerHeight / aspect)
          : Math.min(Quarnel.client.width, view.clientWidth, view.clientHeight / aspect));
      canvas.style.width = width + 'px';
      canvas.style.height = width * aspect + 'px';
      // Full screen, centred: black bars where the screen's aspect differs.
      canvas.style.marginLeft = full ? (innerWidth - width) / 2 + 'px' : '';
      canvas.style.marginTop = full ? (innerHeight - width * aspect) / 2 + 'px' : '';
      var ratio = window.devicePixelRatio || 1;
      var bufferWidth = Math.round(width * ratio);
      var bufferHeight = Math.round(width * aspect * ratio);
      if (canvas.width === bufferWidth && canvas.height === bufferHeight) return;
      canvas.width = bufferWidth;
      canvas.height = bufferHeight;
      if (Quarnel.viewport && GLctx) GLctx.viewport.apply(GLctx, Quarnel.viewport);
    },

    // Refits whenever the pixel ratio changes (zoom, another monitor).
    watchPixelRatio: function() {
      var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      query.addEventListener('change', function() {
        Quarnel.fit();
        Quarnel.watchPixelRatio();
      }, {once: true});
    },

    // The program's viewport, in its client area's pixels, scaled to the
    // drawing buffer's.
    scaleViewport: function(context) {
      var setViewport = context.viewport.bind(context);
      context.viewport = function(x, y, width, height) {
        Quarnel.viewport = [x, y, width, height];
        var canvas = Quarnel.canvas();
        var sx = canvas.width / Quarnel.client.width;
        var sy = canvas.height / Quarnel.client.height;
        setViewport(Math.round(x * sx), Math.round(y * sy), Math.round(width * sx),
                    Math.round(height * sy));
      };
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

    // Tab too while the canvas holds the pointer, as a window keeps its keys:
    // moving the focus would take the pointer from the view. Escape lets go
    // of the pointer, and Tab then leaves as on any page.
    takesKey: function(event) {
      return Quarnel.takenKeys.indexOf(event.key) >= 0 ||
             (event.key === 'Tab' && document.pointerLockElement === Quarnel.canvas());
    },

    onKey: function(event) {
      if (Quarnel.dialogOpen || Quarnel.ended) return;
      if (Quarnel.takesKey(event)) event.preventDefault();
      if (Quarnel.takesPointerBack(event)) Quarnel.onCanvasClick();
      var latin = Quarnel.typesLatin(event) ? 1 : 0;
      var key = [Quarnel.typedKey(event), Quarnel.placeKey(event), latin];
      var place = event.code || event.key;
      if (event.type === 'keydown') {
        Quarnel.held[place] = key;
        if (event.key === 'F1' && Quarnel.holdsPointer())
          Quarnel.keepPointerUntil = performance.now() + 4000;
      } else {
        delete Quarnel.held[place];
      }
      var type = event.type === 'keydown' ? 'keyDown' : 'keyUp';
      Quarnel.queue(Quarnel.pageEvents[type], key[0], key[1],
                    latin | (event.repeat ? 2 : 0));
    },

    // Return or Space on the focused canvas, while it lacks the pointer, is
    // the keyboard's click: the way back into the view without a mouse.
    takesPointerBack: function(event) {
      return event.type === 'keydown' && !event.repeat &&
             (event.key === 'Enter' || event.key === ' ') &&
             event.target === Quarnel.canvas() &&
             document.pointerLockElement !== Quarnel.canvas();
    },

    // Every key held goes up, as the focus goes: coming back, nothing walks
    // until a key is pressed again.
    releaseKeys: function() {
      for (var place in Quarnel.held) {
        var key = Quarnel.held[place];
        Quarnel.queue(Quarnel.pageEvents.keyUp, key[0], key[1], key[2]);
      }
      Quarnel.held = {};
      // A finger still down walks again once it moves.
      Quarnel.stickHolders = {};
      for (var id in Quarnel.touches) Quarnel.touches[id].walking = {};
    },

    // The focus as the page has it now, told to the program.
    tellFocus: function() {
      if (!Quarnel.holdsPointer()) Quarnel.releaseKeys();
      Quarnel.queue(Quarnel.pageEvents.focus, Quarnel.holdsPointer() ? 1 : 0);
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
      if (document.pointerLockElement && performance.now() < Quarnel.keepPointerUntil &&
          !document.fullscreenElement === !Quarnel.fullscreenWanted)
        Quarnel.keepPointerUntil = 0;
      if (!document.pointerLockElement && !Quarnel.dialogOpen &&
          performance.now() < Quarnel.keepPointerUntil) {
        Quarnel.askForPointer();
      }
      Quarnel.tellFocus();
    },

    onFullscreenChange: function() {
      Quarnel.fullscreenChangedAt = performance.now();
      // Leaving full screen through the browser is switching away.
      if (!document.fullscreenElement && Quarnel.fullscreenWanted &&
          document.pointerLockElement) {
        Quarnel.keepPointerUntil = 0;
        document.exitPointerLock();
      } else if (!document.pointerLockElement &&
                 performance.now() < Quarnel.keepPointerUntil) {
        Quarnel.askForPointer();
      }
    },

    onVisibilityChange: function() {
      if (document.hidden) Quarnel.touched = false;
      Quarnel.queue(Quarnel.pageEvents.hidden, document.hidden ? 1 : 0);
      Quarnel.tellFocus();
    },

    // Another window took the keyboard: its keys are not ours to hear go up.
    onBlur: function() { Quarnel.releaseKeys(); },

    // Touch: a touch that starts in the canvas's left half is a stick whose
    // offset walks as W, A, S and D do; one in the right half looks around
    // as the mouse does, by its motion in CSS pixels. Touching the canvas
    // gives it the focus. Each finger is on its own: a stick's key is down
    // while any stick holds it, and each stick shows its own ring.
    touched: false,
    touches: {},
    stickHolders: {},  // by letter, how many sticks hold its key
    stickDeadZone: 12,  // CSS pixels the stick moves before it walks
    stickKeys: [['W', 0, -1], ['S', 0, 1], ['A', -1, 0], ['D', 1, 0]],

    onTouchStart: function(event) {
      if (Quarnel.dialogOpen || Quarnel.ended) return;
      event.preventDefault();  // no scrolling, zooming or mouse of its own
      if (!Quarnel.touched) {
        Quarnel.touched = true;
        Quarnel.tellFocus();
      }
      var box = Quarnel.canvas().getBoundingClientRect();
      Array.prototype.forEach.call(event.changedTouches, function(touch) {
        var stick = touch.clientX < box.left + box.width / 2;
        Quarnel.touches[touch.identifier] = {
          stick: stick, x0: touch.clientX, y0: touch.clientY,
          x: touch.clientX, y: touch.clientY, walking: {},
          ring: stick ? Quarnel.ringAt(touch.clientX, touch.clientY) : null,
        };
      });
    },

    onTouchMove: function(event) {
      event.preventDefault();
      Array.prototype.forEach.call(event.changedTouches, function(touch) {
        var held = Quarnel.touches[touch.identifier];
        if (!held) return;
        if (held.stick) {
          Quarnel.steer(held, touch.clientX - held.x0, touch.clientY - held.y0);
        } else if (Quarnel.holdsPointer()) {
          Quarnel.motion.x += touch.clientX - held.x;
          Quarnel.motion.y += touch.clientY - held.y;
        }
        held.x = touch.clientX;
        held.y = touch.clientY;
      });
    },

    onTouchEnd: function(event) {
      Array.prototype.forEach.call(event.changedTouches, function(touch) {
        Quarnel.lift(touch.identifier);
      });
    },

    // A finger lifted: a stick lets go of its keys, and its ring goes.
    lift: function(id) {
      var held = Quarnel.touches[id];
      if (!held) return;
      if (held.stick) {
        Quarnel.steer(held, 0, 0);
        held.ring.remove();
      }
      delete Quarnel.touches[id];
    },

    // This stick's keys, held while its offset points their way.
    steer: function(held, dx, dy) {
      Quarnel.stickKeys.forEach(function(stickKey) {
        var letter = stickKey[0];
        var wanted = dx * stickKey[1] + dy * stickKey[2] > Quarnel.stickDeadZone;
        if (wanted === !!held.walking[letter]) return;
        held.walking[letter] = wanted;
        Quarnel.holdStickKey(letter, wanted ? 1 : -1);
      });
    },

    // One stick more or fewer holds the key: it goes down with the first and
    // up with the last.
    holdStickKey: function(letter, change) {
      var before = Quarnel.stickHolders[letter] || 0;
      var after = Math.max(before + change, 0);
      Quarnel.stickHolders[letter] = after;
      if ((before > 0) === (after > 0)) return;
      var code = letter.charCodeAt(0);
      if (after > 0) Quarnel.held['touch' + letter] = [code, code, 1];
      else delete Quarnel.held['touch' + letter];
      Quarnel.queue(Quarnel.pageEvents[after > 0 ? 'keyDown' : 'keyUp'], code, code, 1);
    },

    // A faint ring where a stick was put down, while it is held.
    ringAt: function(x, y) {
      var ring = document.createElement('div');
      ring.className = 'stick';
      ring.style.left = x + 'px';
      ring.style.top = y + 'px';
      document.body.appendChild(ring);
      return ring;
    },

    noteView: function() {
      var now = [innerWidth, innerHeight];
      if (Quarnel.view && now[0] === Quarnel.view[0] && now[1] === Quarnel.view[1]) return;
      if (Quarnel.view) Quarnel.viewChangedAt = performance.now();
      Quarnel.viewBefore = Quarnel.view;
      Quarnel.view = now;
    },

    // A touchpad's pinch comes as the wheel with Control, which would zoom
    // the page as Control and the wheel do on a desktop.
    onWheel: function(event) {
      if (event.ctrlKey && !Quarnel.ended) event.preventDefault();
    },

    // Whether at most so many milliseconds have passed since a time noted.
    within: function(time, ms) { return time !== null && performance.now() - time < ms; },

    isBrowsersOwnMotion: function(event) {
      Quarnel.noteView();
      var was = Quarnel.viewBefore, now = Quarnel.view;
      if (Quarnel.within(Quarnel.fullscreenChangedAt, 300)) return true;
      if (!was || !Quarnel.within(Quarnel.viewChangedAt, 1000)) return false;
      var jump = Math.abs(event.movementX - (was[0] - now[0]) / 2) <= 1 &&
                 Math.abs(event.movementY - (was[1] - now[1]) / 2) <= 1;
      if (jump) Quarnel.viewBefore = null;  // once
      return jump;
    },

    onMouseMove: function(event) {
      if (Quarnel.isBrowsersOwnMotion(event)) return;
      if (!Quarnel.holdsPointer() || Quarnel.settling > 0) return;
      Quarnel.motion.x += event.movementX;
      Quarnel.motion.y += event.movementY;
    },

    start: function() {
      var canvas = Quarnel.canvas();
      Module.canvas = canvas;
      // No gesture zooms, scrolls or pans the page while the viewer runs.
      document.documentElement.classList.add('running');
      document.addEventListener('keydown', Quarnel.onKey, true);
      document.addEventListener('keyup', Quarnel.onKey, true);
      document.addEventListener('pointerlockchange', Quarnel.onPointerLockChange);
      document.addEventListener('fullscreenchange', Quarnel.onFullscreenChange);
      document.addEventListener('visibilitychange', Quarnel.onVisibilityChange);
      document.addEventListener('mousemove', Quarnel.onMouseMove);
      document.addEventListener('wheel', Quarnel.onWheel, {passive: false});
      window.addEventListener('blur', Quarnel.onBlur);
      window.addEventListener('resize', Quarnel.fit);
      document.addEventListener('fullscreenchange', Quarnel.fit);
      Quarnel.watchPixelRatio();
      canvas.addEventListener('click', Quarnel.onCanvasClick);
      canvas.addEventListener('touchstart', Quarnel.onTouchStart, {passive: false});
      canvas.addEventListener('touchmove', Quarnel.onTouchMove, {passive: false});
      canvas.addEventListener('touchend', Quarnel.onTouchEnd);
      canvas.addEventListener('touchcancel', Quarnel.onTouchEnd);
      canvas.addEventListener('webglcontextlost', function(event) {
        event.preventDefault();
      });
    },

    // A message box: the caption, the text with its line breaks, and one
    // or two buttons, as a modal alert dialog that the caption names and the
    // text describes. Return and Space press the button with the focus,
    // Escape the last; Tab and Shift+Tab go round the buttons. Resolves with
    // the button's place.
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
          document.removeEventListener('focusin', keepFocus, true);
          document.removeEventListener('mousedown', clickBeside, true);
          dialog.hidden = true;
          Quarnel.dialogOpen = false;
          Quarnel.behindBox(false);
          // The view takes the focus, so that Return or Space there takes
          // the pointer where the answer could not (Escape is no gesture).
          Quarnel.canvas().focus({preventScroll: true});
          // A question's answer goes on to the view: a click or a key asks
          // for the pointer with it.
          if (gesture && buttons === 2) Quarnel.askForPointer();
          resolve(place);
        };
        var focused = function() {
          return Array.prototype.indexOf.call(row.children, document.activeElement);
        };
        var onKey = function(event) {
          var at = focused();
          if (event.key === 'Enter' || event.key === ' ') {
            answer(at < 0 ? 0 : at, true);
          } else if (event.key === 'Escape') {
            answer(labels.length - 1, false);
          } else if (event.key === 'Tab') {
            var step = event.shiftKey ? labels.length - 1 : 1;
            row.children[((at < 0 ? 0 : at) + step) % labels.length].focus();
          } else {
            return;
          }
          event.preventDefault();
          event.stopPropagation();
        };
        // The focus stays in the box while it waits, a click beside it
        // included.
        var keepFocus = function(event) {
          if (!dialog.contains(event.target)) row.firstChild.focus();
        };
        var clickBeside = function(event) {
          if (!dialog.contains(event.target)) event.preventDefault();
        };
        labels.forEach(function(label, place) {
          var button = document.createElement('button');
          button.type = 'button';
          button.textContent = label;
          button.addEventListener('click', function(event) {
            // A tap answers for a touch screen: the view that follows has the
            // focus without a pointer to lock.
            if (event.pointerType === 'touch') Quarnel.touched = true;
            answer(place, true);
          });
          row.appendChild(button);
        });
        // The box takes the pointer, as a message box does on the desktop:
        // a canvas holding it would take the clicks meant for the buttons.
        if (document.pointerLockElement) document.exitPointerLock();
        Quarnel.dialogOpen = true;
        Quarnel.behindBox(true);
        dialog.hidden = false;
        document.addEventListener('keydown', onKey, true);
        document.addEventListener('focusin', keepFocus, true);
        document.addEventListener('mousedown', clickBeside, true);
        row.firstChild.focus();
      });
    },

    // The page behind a box is out of reach, and out of a screen reader's
    // hearing, while the box waits; but for the live region, which must be
    // heard all along to be heard when the end comes.
    behindBox: function(inert) {
      Array.prototype.forEach.call(document.body.children, function(element) {
        if (element.id !== 'dialog' && element.id !== 'status') element.inert = inert;
      });
    },

    // The end: the view goes, the page says so to the eye and to a screen
    // reader, and "Start again" takes the focus and every key.
    end: function(exitCode) {
      Quarnel.ended = true;
      Quarnel.fullscreenWanted = false;
      Quarnel.keepPointerUntil = 0;
      if (document.pointerLockElement) document.exitPointerLock();
      Quarnel.leaveFullscreen();
      // The end page is an ordinary page: it zooms and scrolls as any does.
      document.documentElement.classList.remove('running');
      Quarnel.canvas().hidden = true;
      Object.keys(Quarnel.touches).forEach(Quarnel.lift);
      var ended = document.getElementById('ended');
      ended.hidden = false;
      ended.dataset.exitCode = exitCode;
      document.getElementById('status').textContent = 'Quarnel has ended.';
      ended.querySelector('button').focus();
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
    document.title = UTF8ToString(title);
    Quarnel.client = {width: width, height: height};
    Quarnel.fit();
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
      Quarnel.scaleViewport(GLctx);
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
      // A touch screen whose browser has no full screen at all (an
      // iPhone's) shows the view in the page, as large as the page allows.
      if (!Quarnel.screen().requestFullscreen && Quarnel.touched) {
        wakeUp(1);
        return;
      }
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
  quarnel_page_end: function(exitCode) { Quarnel.end(exitCode); },
});
