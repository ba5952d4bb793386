'use strict';

// The folder list comes from "/folders"; its links run displayFolder(name), which shows the
// recordings that "/folder" lists for that name. Both answers are markup made by the server, which
// has escaped every name and title in them. A folder's name travels in the address's fragment, so
// that Back, Forward and a reload keep the view.

const titleElement = document.getElementById('title');
const backButton = document.getElementById('back');
const hint = document.getElementById('hint');
const content = document.getElementById('content');

async function fragment(address) {
  const response = await fetch(address, { cache: 'no-store' });
  if (!response.ok)
    throw new Error('HTTP ' + response.status);
  return response.text();
}

function show(title, markup, inFolder) {
  titleElement.textContent = title;
  document.title = inFolder ? title + ' \u2013 Murmur' : 'Murmur';
  backButton.hidden = !inFolder;
  hint.hidden = !inFolder;
  content.innerHTML = markup;
}

function showFailure() {
  const message = document.createElement('p');
  message.className = 'status';
  message.textContent = 'Murmur did not answer. Keep its sync screen open, then reload this page.';
  content.replaceChildren(message);
}

async function showFolders() {
  try {
    show('Folders', await fragment('/folders'), false);
  } catch (error) {
    showFailure();
  }
}

async function showFolder(name) {
  try {
    show(name, await fragment('/folder?folder_id=' + encodeURIComponent(name)), true);
  } catch (error) {
    showFailure();
  }
}

function folderInAddress() {
  if (location.hash.length <= 1)
    return null;
  try {
    return decodeURIComponent(location.hash.slice(1));
  } catch (error) {
    return null;
  }
}

function displayFolder(name) {
  history.pushState({ folder: name }, '', '#' + encodeURIComponent(name));
  showFolder(name);
}

function showFromAddress() {
  const name = folderInAddress();
  if (name === null)
    showFolders();
  else
    showFolder(name);
}

backButton.addEventListener('click', () => {
  if (history.state && history.state.folder !== undefined)
    history.back();
  else {
    history.pushState(null, '', location.pathname);
    showFolders();
  }
});
window.addEventListener('popstate', showFromAddress);
showFromAddress();
