// The phone remote: follows the show's state through the event stream
// (/api/v1/events) and sends the run's commands (POST /api/v1/<command>).
// While the stream is down it says so and tries again; a device that was
// removed at the computer is told so and stops trying.
'use strict';
(function () {
  const byId = function (id) { return document.getElementById(id); };
  const banner = byId('banner');
  const message = byId('message');
  const controls = ['previous', 'run', 'next', 'stop', 'pause'].map(byId);
  let state = null;
  let operator = false;
  let events = null;
  let removed = false;
  let retry = null;
  let messageTimer = null;

  function showBanner(text, kind) {
    banner.textContent = text;
    banner.className = 'banner' + (kind ? ' ' + kind : '');
    banner.hidden = false;
  }

  function hideBanner() {
    if (!removed) banner.hidden = true;
  }

  function say(text) {
    message.textContent = text;
    message.hidden = false;
    clearTimeout(messageTimer);
    messageTimer = setTimeout(function () { message.hidden = true; }, 6000);
  }

  function showRemoved() {
    removed = true;
    if (events) events.close();
    clearTimeout(retry);
    showBanner('This device was removed; pair it again', 'removed');
    operator = false;
    render(state);
  }

  function sceneOf(number) {
    if (!state || number === null) return null;
    return state.scenes[number - 1] || null;
  }

  function paintSwatch(element, colour) {
    element.style.backgroundColor = colour || '';
  }

  function render(s) {
    if (!s) {
      controls.forEach(function (b) { b.disabled = true; });
      return;
    }
    state = s;
    byId('show').textContent = s.show.name || 'Untitled show';
    const runState = byId('run-state');
    runState.textContent = s.running ? (s.paused ? 'Paused' : 'Running') : 'Stopped';
    runState.className = 'badge' + (s.running ? (s.paused ? ' paused' : ' running') : '');
    const link = byId('link');
    link.textContent = 'Link ' + s.link.state;
    link.className = 'badge' + (s.link.state === 'failed' ? ' failed' : '');

    const shown = sceneOf(s.active !== null ? s.active : s.selected);
    byId('now-number').textContent = shown
      ? (s.active !== null ? 'Scene ' : 'Selected: scene ') + shown.number
      : 'No scene';
    byId('now-name').textContent = shown ? shown.name : '';
    paintSwatch(byId('now-swatch'), shown ? shown.colour : null);
    byId('remaining').textContent = s.remaining !== null ? s.remaining.toFixed(1) + ' s' : '';

    const pause = byId('pause');
    pause.textContent = s.paused ? 'Resume' : 'Pause';
    controls.forEach(function (b) { b.disabled = !operator; });
    if (operator) pause.disabled = !s.running;

    const list = byId('scene-list');
    const items = list.children;
    s.scenes.forEach(function (scene, index) {
      let item = items[index];
      if (!item) {
        item = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'scene';
        button.innerHTML = '<span class="scene-number"></span><span class="swatch"></span>' +
          '<span class="scene-name"></span>';
        button.addEventListener('click', function () {
          send('go', { scene: Number(button.dataset.number) });
        });
        item.appendChild(button);
        list.appendChild(item);
      }
      const button = item.firstChild;
      button.dataset.number = String(scene.number);
      button.disabled = !operator;
      button.classList.toggle('active', scene.number === s.active);
      button.setAttribute('aria-current', scene.number === s.active ? 'true' : 'false');
      button.querySelector('.scene-number').textContent = String(scene.number);
      button.querySelector('.scene-name').textContent = scene.name;
      paintSwatch(button.querySelector('.swatch'), scene.colour);
    });
    while (list.children.length > s.scenes.length) list.removeChild(list.lastChild);
  }

  async function send(command, body) {
    if (!operator || removed) return;
    try {
      const response = await fetch('/api/v1/' + command, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        credentials: 'same-origin',
        body: JSON.stringify(body || {})
      });
      const answer = await response.json().catch(function () { return null; });
      if (response.ok) {
        render(answer);
      } else if (response.status === 401) {
        showRemoved();
      } else {
        say(answer && answer.error ? answer.error : 'The command was refused (' + response.status + ').');
      }
    } catch (error) {
      say('The computer cannot be reached.');
    }
  }

  // Asks whether this device is still paired, and with which role.
  async function checkDevice() {
    try {
      const response = await fetch('/api/v1/device', { credentials: 'same-origin', cache: 'no-store' });
      if (response.status === 401) {
        showRemoved();
        return false;
      }
      if (response.ok) {
        const device = await response.json();
        operator = device.role === 'operator';
        byId('role-note').hidden = operator;
        render(state);
      }
      return response.ok;
    } catch (error) {
      return false;
    }
  }

  function connect() {
    if (removed) return;
    events = new EventSource('/api/v1/events');
    events.addEventListener('state', function (event) {
      hideBanner();
      render(JSON.parse(event.data));
    });
    events.addEventListener('removed', showRemoved);
    events.onerror = function () {
      if (removed) return;
      showBanner('Connection lost, trying again');
      checkDevice();
      // The browser tries again by itself unless the server refused the
      // stream outright; then this does.
      if (events.readyState === EventSource.CLOSED) {
        clearTimeout(retry);
        retry = setTimeout(connect, 2000);
      }
    };
  }

  byId('previous').addEventListener('click', function () { send('previous'); });
  byId('run').addEventListener('click', function () { send('run'); });
  byId('next').addEventListener('click', function () { send('next'); });
  byId('stop').addEventListener('click', function () { send('stop'); });
  byId('pause').addEventListener('click', function () {
    send(state && state.paused ? 'resume' : 'pause');
  });

  render(null);
  checkDevice().then(connect);
})();
