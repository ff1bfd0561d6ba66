// Trades the one-time code of the pairing link (after the #, so that it
// never reaches a server's log or another site) for this device's token,
// which the server keeps in a cookie no script can read.
'use strict';
(function () {
  const code = decodeURIComponent(window.location.hash.slice(1));
  const nameField = document.getElementById('name');
  const button = document.getElementById('pair');
  const message = document.getElementById('pair-message');

  function say(text) {
    message.textContent = text;
    message.hidden = false;
  }

  function guessName() {
    const agent = navigator.userAgent;
    if (/iPhone/.test(agent)) return 'iPhone';
    if (/iPad/.test(agent)) return 'iPad';
    if (/Android/.test(agent)) return /Mobile/.test(agent) ? 'Android phone' : 'Android tablet';
    return 'Browser';
  }

  nameField.value = guessName();
  if (!code) {
    button.disabled = true;
    say('This link has no pairing code: scan the code shown at the computer again.');
    return;
  }

  button.addEventListener('click', async function () {
    button.disabled = true;
    try {
      const response = await fetch('/api/v1/pair', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        credentials: 'same-origin',
        body: JSON.stringify({ code: code, name: nameField.value })
      });
      const answer = await response.json().catch(function () { return null; });
      if (response.ok && answer) {
        say('Paired as ' + answer.name + ' (' + answer.role + '). Opening the remote\u2026');
        // The code is used up: it leaves the address bar and the history.
        window.history.replaceState(null, '', '/pair');
        window.location.replace('/');
        return;
      }
      say(answer && answer.error ? answer.error : 'Pairing failed (' + response.status + ').');
    } catch (error) {
      say('The computer cannot be reached: ' + error.message);
    }
    button.disabled = false;
  });
})();
