// SPDX-License-Identifier: GPL-2.0-or-later
// The reader, played in a browser from the steps its own page flow took when the quiz was
// exported: the start-up load, the page buttons, the answers, the menus and the player strip.
'use strict';

(() => {
    const quiz = JSON.parse(document.getElementById('quiz').textContent);
    const byId = (id) => document.getElementById(id);
    const stage = byId('stage');
    const answerButtons = ['A', 'B', 'C', 'D'].map(byId);
    // Only the pages the quiz has have a button.
    const pageButtons = quiz.pageButtonNames.map(byId);

    // The page that the answers, the author command and the source view read.
    let currentDocument = 0;

    // --- Texts: an ampersand marks the next character as an access key; two show one. ---

    function showMnemonicText(element, text) {
        element.replaceChildren();
        let plain = '';
        let key = '';
        for (let i = 0; i < text.length; ++i) {
            if (text[i] !== '&') {
                plain += text[i];
            } else if (text[i + 1] === '&') {
                plain += '&';
                ++i;
            } else if (i + 1 < text.length) {
                element.append(plain);
                plain = '';
                const underlined = document.createElement('u');
                underlined.textContent = text[++i];
                element.append(underlined);
                key ||= text[i].toLowerCase();
            }
        }
        element.append(plain);
        element.dataset.key = key;
        return key;
    }

    function setButtonCaption(button, text) {
        // The caption is one line; a span keeps it whole when it is wider than the button.
        const caption = document.createElement('span');
        showMnemonicText(caption, text);
        button.replaceChildren(caption);
        button.dataset.key = caption.dataset.key;
    }

    // --- Boxes: modal dialogs that the running command waits for. ---

    const openBoxes = [];

    function showBox(dialog) {
        const before = document.activeElement;
        return new Promise((resolve) => {
            const ok = dialog.querySelector('.dialog-ok');
            const close = () => dialog.close();
            ok.onclick = close;
            dialog.querySelector('.dialog-close').onclick = close;
            dialog.addEventListener('close', () => {
                openBoxes.pop();
                if (before && before.isConnected && typeof before.focus === 'function') {
                    before.focus();
                }
                resolve();
            }, { once: true });
            openBoxes.push(dialog);
            dialog.showModal();
            ok.focus();
        });
    }

    function messageBox(text) {
        const box = byId('message-box');
        showMnemonicText(byId('message-text'), text);
        return showBox(box);
    }

    // The error box shows its text as it stands, ampersands too.
    function errorBox(text) {
        byId('error-text').textContent = text;
        return showBox(byId('error-box'));
    }

    // One command at a time, as on the reader's one thread: a command that comes while a box
    // is open waits (only a box takes input then).
    let running = Promise.resolve();
    function command(handler) {
        return () => {
            running = running.then(handler).catch((failure) => errorBox(String(failure)));
        };
    }

    // --- The media player: the device and its strip, enabled by the reader's rules. ---

    const music = byId('music');
    // In the order of the rules' buttons.
    const strip = [...byId('MediaPlayer1').querySelectorAll('button')];
    const rules = quiz.strip;
    const player = {
        mode: 'closed',
        stoppedAt: 0,
        focused: 0,
        // The strip follows the commands its buttons ran, not the device.
        state: rules.atStart,

        show(state) {
            this.state = state;
            strip.forEach((button, i) => {
                button.setAttribute('aria-disabled', this.usable(i) ? 'false' : 'true');
            });
        },
        usable(i) {
            return rules.buttons[i].usable.includes(this.state);
        },

        open() {
            this.mode = 'stopped';
            this.stoppedAt = 0;
            this.show(rules.opened);
        },
        // Playback goes on by itself; a browser that waits for the user's first click starts it
        // then.
        play() {
            if (this.mode === 'paused') {
                this.mode = 'playing';
                this.startAudio();
            } else if (this.mode === 'stopped') {
                if (this.stoppedAt >= music.duration) {
                    this.stoppedAt = 0;
                }
                music.currentTime = this.stoppedAt;
                this.mode = 'playing';
                this.startAudio();
            }
        },
        startAudio() {
            music.play().catch((failure) => {
                // A play that the strip's own pause, stop or seek cut short has not failed.
                if (failure.name === 'AbortError') return;
                if (failure.name !== 'NotAllowedError') {
                    // Sound with no samples: it has ended as soon as it began.
                    this.reachedEnd();
                    return;
                }
                const retry = () => {
                    if (this.mode === 'playing' && music.paused) {
                        music.play().catch(() => {});
                    }
                };
                addEventListener('pointerdown', retry, { once: true, capture: true });
                addEventListener('keydown', retry, { once: true, capture: true });
            });
        },
        reachedEnd() {
            if (this.mode === 'playing') {
                this.mode = 'stopped';
                this.stoppedAt = Number.isFinite(music.duration) ? music.duration : 0;
                this.show(rules.ended);
            }
        },
        pause() {
            if (this.mode === 'playing') {
                music.pause();
                this.mode = 'paused';
            } else if (this.mode === 'paused') {
                this.play();
            }
        },
        halt() {
            if (this.mode === 'playing' || this.mode === 'paused') {
                this.stoppedAt = music.currentTime;
                music.pause();
            }
        },
        stop() {
            if (this.mode === 'playing' || this.mode === 'paused') {
                this.halt();
                this.mode = 'stopped';
            }
        },
        seek(toEnd) {
            if (this.mode === 'closed') return;
            this.halt();
            this.stoppedAt = toEnd ? music.duration : 0;
            this.mode = 'stopped';
        },

        // The button's command on the device, then the state its rule leaves.
        click(i) {
            const rule = rules.buttons[i];
            switch (rule.device) {
                case 'play':
                    this.play();
                    break;
                case 'pause':
                    this.pause();
                    break;
                case 'stop':
                    this.stop();
                    break;
                case 'seekToEnd':
                case 'seekToStart':
                    this.seek(rule.device === 'seekToEnd');
                    break;
            }
            this.show(rule.followsDevice && this.mode === 'playing'
                ? 'playing' : rule.after[rules.states.indexOf(this.state)]);
        },
        moveFocus(by) {
            this.focused = Math.min(Math.max(this.focused + by, 0), strip.length - 1);
            strip.forEach((button, i) => { button.tabIndex = i === this.focused ? 0 : -1; });
            strip[this.focused].focus();
        },
    };

    if (music) {
        music.addEventListener('ended', () => player.reachedEnd());
    }
    strip.forEach((button, i) => {
        button.addEventListener('click', () => {
            player.focused = i;
            player.moveFocus(0);
            if (player.usable(i)) {
                player.click(i);
            }
        });
        button.addEventListener('focus', () => {
            player.focused = i;
            strip.forEach((other, j) => { other.tabIndex = j === i ? 0 : -1; });
        });
    });
    // Keys never click a strip button: the strip answers them itself.
    byId('MediaPlayer1').addEventListener('keyup', (event) => {
        if (event.key === ' ' || event.key === 'Enter') event.preventDefault();
    });
    byId('MediaPlayer1').addEventListener('keydown', (event) => {
        if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
            player.moveFocus(event.key === 'ArrowLeft' ? -1 : 1);
            event.preventDefault();
        } else if (event.key === ' ' || event.key === 'Enter') {
            event.preventDefault();
            // Space works on the buttons usable at design time, grey or not.
            const focused = player.focused;
            if (event.key === ' ' && rules.buttons[focused].takesSpace) {
                command(() => {
                    if (player.mode === 'closed') {
                        return errorBox(quiz.noDevice);
                    }
                    player.click(focused);
                })();
            }
        }
    });

    // --- A learning platform's SCORM 1.2 API, in the package's page. ---

    // The API object of a window, where the page may see it: a window of another origin hides it.
    function apiOf(view) {
        try {
            return view.API ?? null;
        } catch {
            return null;
        }
    }

    // Up the parents of `view`, as SCORM 1.2 finds its API, and no further than it looks.
    function findApi(view) {
        for (let tries = 0; view; ++tries) {
            const api = apiOf(view);
            if (api || tries > 7 || !view.parent || view.parent === view) return api;
            view = view.parent;
        }
        return null;
    }

    // A time as SCORM 1.2 writes it: HHHH:MM:SS.SS.
    function timespan(milliseconds) {
        const hundredths = Math.floor(milliseconds / 10);
        const hours = Math.min(Math.floor(hundredths / 360000), 9999);
        const minutes = Math.floor(hundredths / 6000) % 60;
        const seconds = (hundredths % 6000) / 100;
        return `${String(hours).padStart(4, '0')}:${String(minutes).padStart(2, '0')}:` +
            seconds.toFixed(2).padStart(5, '0');
    }

    // The platform's record of this pupil: incomplete once begun, completed once every page the
    // quiz has was opened and answered on. A platform that refuses or fails leaves the quiz as it
    // would play alone.
    function connectPlatform() {
        let api = null;
        try {
            api = findApi(window) ?? (window.opener ? findApi(window.opener) : null);
        } catch {
            api = null;
        }
        const call = (name, ...values) => {
            try {
                return String(api[name](...values));
            } catch {
                return 'false';
            }
        };
        if (!api || call('LMSInitialize', '') !== 'true') return null;
        const began = Date.now();
        const status = call('LMSGetValue', 'cmi.core.lesson_status');
        // A pupil who comes back to a finished quiz keeps the record.
        let completed = status === 'completed' || status === 'passed';
        if (!completed) {
            call('LMSSetValue', 'cmi.core.lesson_status', 'incomplete');
            call('LMSCommit', '');
        }
        let finished = false;
        return {
            complete() {
                if (completed || finished) return;
                completed = true;
                call('LMSSetValue', 'cmi.core.lesson_status', 'completed');
                call('LMSCommit', '');
            },
            finish() {
                if (finished) return;
                finished = true;
                call('LMSSetValue', 'cmi.core.session_time', timespan(Date.now() - began));
                call('LMSCommit', '');
                call('LMSFinish', '');
            },
        };
    }

    const platform = quiz.scorm ? connectPlatform() : null;
    addEventListener('pagehide', () => platform?.finish());

    // Which pages the pupil opened and answered on, against those the quiz has that play.
    const progress = {
        page: 0,
        needed: new Set(),
        done: new Set(),
        opened(page) {
            this.page = page;
        },
        answered() {
            if (this.page === 0) return;
            this.done.add(this.page);
            if ([...this.needed].every((page) => this.done.has(page))) platform?.complete();
        },
    };
    quiz.pageButtons.forEach((steps, i) => {
        if (pageButtons[i] && !steps.some((step) => step.do === 'failure')) {
            progress.needed.add(i + 2);
        }
    });

    // --- The window: the requests of the page flow. ---

    function setCaption(text) {
        byId('caption').textContent = text;
        document.title = text;
    }

    function showSource() {
        byId('ReaderScript').textContent = quiz.documents[currentDocument].source;
    }

    function showPicture() {
        const shown = byId('picture');
        const builtIn = byId('default-picture');
        if (builtIn) builtIn.hidden = true;
        shown.hidden = false;
    }

    // A page's start message stays in sight once its box is closed.
    function showQuestion(text) {
        showMnemonicText(byId('question-text'), text);
        byId('question').hidden = text === '';
    }

    function setInfo(text) {
        showMnemonicText(byId('info'), text);
    }

    let pictureShown = false;

    async function runSteps(steps) {
        for (const step of steps) {
            switch (step.do) {
                case 'caption':
                    setCaption(step.text);
                    break;
                case 'message':
                    showQuestion(step.text);
                    await messageBox(step.text);
                    break;
                case 'answer':
                    setButtonCaption(answerButtons[step.index], step.text);
                    break;
                case 'document':
                    currentDocument = step.index;
                    showSource();
                    break;
                case 'openMusic':
                    player.open();
                    break;
                case 'playMusic':
                    player.play();
                    break;
                case 'picture':
                    showPicture();
                    pictureShown = true;
                    break;
                case 'info':
                    setInfo(step.text);
                    break;
                case 'sourceView':
                    byId('ReaderScript').hidden = step.index !== 1;
                    break;
                case 'failure':
                    await errorBox(step.text);
                    return false;
            }
        }
        return true;
    }

    answerButtons.forEach((button, i) => {
        button.addEventListener('click', command(() => {
            progress.answered();
            return messageBox(quiz.documents[currentDocument].clickTexts[i]);
        }));
    });
    pageButtons.forEach((button, i) => {
        button?.addEventListener('click', command(async () => {
            if (await runSteps(quiz.pageButtons[i])) {
                progress.opened(i + 2);
            }
        }));
    });

    // --- Menus. ---

    function closeMenus() {
        for (const opener of document.querySelectorAll('.menu > button')) {
            opener.setAttribute('aria-expanded', 'false');
            byId(opener.getAttribute('aria-controls')).hidden = true;
        }
    }

    function openMenu(opener, focusLast) {
        closeMenus();
        const items = byId(opener.getAttribute('aria-controls'));
        opener.setAttribute('aria-expanded', 'true');
        items.hidden = false;
        const entries = items.querySelectorAll('[role="menuitem"]');
        entries[focusLast ? entries.length - 1 : 0].focus();
    }

    for (const opener of document.querySelectorAll('.menu > button')) {
        opener.addEventListener('click', () => {
            if (opener.getAttribute('aria-expanded') === 'true') {
                closeMenus();
            } else {
                openMenu(opener, false);
            }
        });
        opener.addEventListener('keydown', (event) => {
            if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
                openMenu(opener, event.key === 'ArrowUp');
                event.preventDefault();
            }
        });
        const items = byId(opener.getAttribute('aria-controls'));
        items.addEventListener('keydown', (event) => {
            const entries = [...items.querySelectorAll('[role="menuitem"]')];
            const at = entries.indexOf(document.activeElement);
            const openers = [...document.querySelectorAll('.menu > button')];
            const menuAt = openers.indexOf(opener);
            let handled = true;
            if (event.key === 'ArrowDown') entries[(at + 1) % entries.length].focus();
            else if (event.key === 'ArrowUp') entries[(at + entries.length - 1) % entries.length].focus();
            else if (event.key === 'Home') entries[0].focus();
            else if (event.key === 'End') entries[entries.length - 1].focus();
            else if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
                const step = event.key === 'ArrowLeft' ? openers.length - 1 : 1;
                openMenu(openers[(menuAt + step) % openers.length], false);
            } else if (event.key === 'Escape') {
                closeMenus();
                opener.focus();
            } else if (event.key === 'Tab') {
                closeMenus();
                handled = false;
            } else handled = false;
            if (handled) event.preventDefault();
        });
    }
    document.addEventListener('pointerdown', (event) => {
        if (!event.target.closest('.menu')) closeMenus();
    });

    function menuItem(id, handler) {
        byId(id).addEventListener('click', () => {
            closeMenus();
            command(handler)();
        });
    }
    menuItem(quiz.menu.source, () => {
        showSource();
        byId('ReaderScript').hidden = false;
    });
    menuItem(quiz.menu.author, () => messageBox(quiz.documents[currentDocument].clickTexts[4]));
    menuItem(quiz.menu.exit, () => {
        platform?.finish();
        if (music) music.pause();
        stage.hidden = true;
        byId('ended').hidden = false;
        byId('restart').focus();
    });
    for (const item of byId('menubar').querySelectorAll('[data-theme]')) {
        menuItem(item.id, () => {
            document.documentElement.style.setProperty('--theme', item.dataset.theme);
            document.documentElement.style.setProperty('--info-colour', item.dataset.info);
        });
    }
    byId('restart').addEventListener('click', () => location.reload());

    // Alt with a caption's marked character clicks that button, as the reader's access keys do;
    // F10 goes to the menu bar, as on the desktop.
    document.addEventListener('keydown', (event) => {
        if (openBoxes.length > 0) return;
        if (event.key === 'F10' && !event.altKey && !event.ctrlKey) {
            event.preventDefault();
            document.querySelector('.menu > button').focus();
            return;
        }
        if (!event.altKey || event.ctrlKey || event.metaKey) return;
        const key = event.key.toLowerCase();
        const button = [...answerButtons, ...pageButtons].find((b) => b?.dataset.key === key);
        if (button) {
            event.preventDefault();
            button.focus();
            button.click();
        }
    });

    // --- The start-up load, with the window shown once it has run. ---

    command(async () => {
        showSource();
        if (await runSteps(quiz.startUp)) {
            progress.needed.add(1);
            progress.opened(1);
        }
        stage.classList.add('shown');
        answerButtons[0].focus();
        if (pictureShown && quiz.pictureFailure) {
            await errorBox(quiz.pictureFailure);
        }
        document.body.dataset.started = 'true';
    })();
})();
