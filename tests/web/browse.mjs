// Drives Debian's Chromium through Murmur's browser pages as a person would, and prints what it
// saw as one JSON object; the C++ test that started the server judges it.
//
//   node browse.mjs CONFIG.json
//
// CONFIG: { "harness": folder with node_modules, "base": "http://127.0.0.1:PORT",
//           "screenshots": folder, "downloads": folder,
//           "folders": [names to open, in order], "download": { "folder": name, "title": title } }
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const config = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const require = createRequire(join(config.harness, 'package.json'));
const { chromium } = require('playwright-core');

const report = { folderList: [], folders: {}, download: null, back: null, reload: null,
                 pageErrors: [], dialogs: [], foreignRequests: [], failedRequests: [], ran: [] };

async function folderList(page) {
  return page.$$eval('#content .foldercell', cells => cells.map(cell => ({
    name: cell.querySelector('.foldername').textContent,
    icon: cell.firstElementChild.className,
  })));
}

async function recordings(page) {
  return page.$$eval('#content .tablecell a', links => links.map(link => ({
    name: link.querySelector('.recordingname').textContent,
    date: link.querySelector('.recordingdate').textContent,
    length: link.querySelector('.recordinglength').textContent,
    href: link.getAttribute('href'),
  })));
}

// What a title or a name could have smuggled in: elements that load or run something, and the
// flag that such a script would set.
async function smuggled(page) {
  return page.evaluate(() => ({
    elements: document.querySelectorAll('#content img, #content script, #content iframe, #content b').length,
    ran: window.smuggled === undefined ? [] : window.smuggled,
  }));
}

async function openFolder(page, name) {
  const exactly = new RegExp('^' + name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') + '$');
  await page.locator('#content .foldername').filter({ hasText: exactly }).click();
  await page.waitForFunction(n => document.getElementById('title').textContent === n
    && !document.querySelector('#content .foldername'), name);
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium', headless: true, args: ['--disable-dev-shm-usage'],
});
try {
  const origin = new URL(config.base).origin;
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 375, height: 740 } });
  const page = await context.newPage();
  page.on('pageerror', error => report.pageErrors.push(String(error)));
  page.on('dialog', dialog => { report.dialogs.push(dialog.message()); dialog.dismiss(); });
  page.on('request', request => {
    const url = request.url();
    if (!url.startsWith(origin + '/') && !url.startsWith('data:'))
      report.foreignRequests.push(url);
  });
  // A link to a download ends its navigation when the download takes over; that is no failure.
  page.on('requestfailed', request => {
    if (!(request.isNavigationRequest() && new URL(request.url()).pathname === '/download_media'))
      report.failedRequests.push(request.url() + ' ' + request.failure().errorText);
  });

  await page.goto(config.base + '/');
  await page.waitForSelector('#content .foldername');
  report.folderList = await folderList(page);

  for (const name of config.folders) {
    await openFolder(page, name);
    report.folders[name] = { title: await page.title(), recordings: await recordings(page),
                             empty: await page.evaluate(() => getComputedStyle(
                               document.querySelector('#content .tableview'), '::before').content) };
    await page.click('#back');
    await page.waitForSelector('#content .foldername');
  }
  report.back = { title: await page.textContent('#title'), folders: (await folderList(page)).length };

  // A download: the row's link, as a person clicks it.
  await openFolder(page, config.download.folder);
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.locator('#content .recordingname', { hasText: config.download.title }).click(),
  ]);
  const saved = join(config.downloads, download.suggestedFilename());
  await download.saveAs(saved);
  report.download = { filename: download.suggestedFilename(), path: saved, failure: await download.failure() };

  // A reload keeps the folder on screen, and the browser's Back returns to the list.
  await page.reload();
  await page.waitForFunction(n => document.getElementById('title').textContent === n, config.download.folder);
  await page.waitForSelector('#content .recordingname');
  report.reload = { title: await page.textContent('#title') };

  report.smuggled = await smuggled(page);
  await page.close();

  for (const width of [375, 1280]) {
    for (const colorScheme of ['light', 'dark']) {
      const shot = await context.browser().newPage({ viewport: { width, height: width < 600 ? 740 : 800 }, colorScheme });
      await shot.goto(config.base + '/');
      await shot.waitForSelector('#content .foldername');
      await shot.screenshot({ path: join(config.screenshots, `web-folders-${width}-${colorScheme}.png`) });
      await openFolder(shot, config.download.folder);
      await shot.mouse.move(0, 0);
      await shot.screenshot({ path: join(config.screenshots, `web-folder-${width}-${colorScheme}.png`) });
      const flags = await smuggled(shot);
      report.ran.push(...flags.ran);
      await shot.close();
    }
  }
} finally {
  await browser.close();
}
process.stdout.write(JSON.stringify(report) + '\n');
