<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>Vorundel %1
A reader for a collection of scanned study notes.

License: GNU General Public License, version 3 or later.
Qt %2

Collection: %3</source>
        <translation>Vorundel %1
A reader for a collection of scanned study notes.

License: GNU General Public License, version 3 or later.
Qt %2

Collection: %3</translation>
    </message>
    <message>
        <source>About Vorundel</source>
        <translation>About Vorundel</translation>
    </message>
</context>
<context>
    <name>CitingPane</name>
    <message>
        <source>No notes cite %1</source>
        <translation>No notes cite %1</translation>
    </message>
    <message>
        <source>Notes citing this page</source>
        <translation>Notes citing this page</translation>
    </message>
    <message>
        <source>Gathering the notes that cite %1…</source>
        <translation>Gathering the notes that cite %1…</translation>
    </message>
    <message>
        <source>Other columns of page %1</source>
        <translation>Other columns of page %1</translation>
    </message>
</context>
<context>
    <name>CollectionChooser</name>
    <message>
        <source>Open a collection folder (with data.txt)</source>
        <translation>Open a collection folder (with data.txt)</translation>
    </message>
    <message>
        <source>No collection in &quot;%1&quot;: its outline file &quot;%2&quot; was not found. Choose the folder that holds data.txt</source>
        <translation>No collection in &quot;%1&quot;: its outline file &quot;%2&quot; was not found. Choose the folder that holds data.txt</translation>
    </message>
</context>
<context>
    <name>CollectionSession</name>
    <message>
        <source>The index &quot;%1&quot; is a link to &quot;%2&quot;, outside the collection folder; it is shown read-only. To allow saving it, replace the link by the file.</source>
        <translation>The index &quot;%1&quot; is a link to &quot;%2&quot;, outside the collection folder; it is shown read-only. To allow saving it, replace the link by the file.</translation>
    </message>
    <message>
        <source>The index is open in another window; this window will not save it.</source>
        <translation>The index is open in another window; this window will not save it.</translation>
    </message>
    <message>
        <source>Marks restored from an earlier run: %1.</source>
        <translation>Marks restored from an earlier run: %1.</translation>
    </message>
    <message>
        <source>Marks from an earlier run that could not be applied: %1; they are kept in &quot;%2&quot;.</source>
        <translation>Marks from an earlier run that could not be applied: %1; they are kept in &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>The index cannot be written; marks made in this window cannot be kept.</source>
        <translation>The index cannot be written; marks made in this window cannot be kept.</translation>
    </message>
    <message>
        <source>The index &quot;%1&quot; was changed by another program while it was open here, so it is left as it is; this window&apos;s outline, with its marks, is saved beside it as &quot;%2&quot;.</source>
        <translation>The index &quot;%1&quot; was changed by another program while it was open here, so it is left as it is; this window&apos;s outline, with its marks, is saved beside it as &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>The index &quot;%1&quot; could not be saved: %2. Of the marks it lacks, %3. Retry after freeing space, save a copy elsewhere, or discard?</source>
        <translation>The index &quot;%1&quot; could not be saved: %2. Of the marks it lacks, %3. Retry after freeing space, save a copy elsewhere, or discard?</translation>
    </message>
    <message>
        <source>The index is saved, but &quot;%1&quot; is kept: it holds marks of an earlier run that could not be applied nor kept elsewhere.</source>
        <translation>The index is saved, but &quot;%1&quot; is kept: it holds marks of an earlier run that could not be applied nor kept elsewhere.</translation>
    </message>
    <message>
        <source>The index was not saved; the outline with every mark is saved as &quot;%1&quot;.</source>
        <translation>The index was not saved; the outline with every mark is saved as &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The index was not saved; this session&apos;s marks are kept in &quot;%1&quot; for the next start.</source>
        <translation>The index was not saved; this session&apos;s marks are kept in &quot;%1&quot; for the next start.</translation>
    </message>
    <message>
        <source>The index was not saved; of the marks it lacks, %1.</source>
        <translation>The index was not saved; of the marks it lacks, %1.</translation>
    </message>
    <message>
        <source>The index &quot;%1&quot; is shown read-only: it is marked as UTF-8 but holds bytes that are not UTF-8, and saving it would lose them.</source>
        <translation>The index &quot;%1&quot; is shown read-only: it is marked as UTF-8 but holds bytes that are not UTF-8, and saving it would lose them.</translation>
    </message>
    <message>
        <source>The index &quot;%1&quot; is shown read-only: its text is in an unknown code page (neither %2 nor CP950), and saving it would lose the characters that do not decode. To convert it, run: vorundel-index rewrite --from CODEPAGE &quot;%1&quot;, with CODEPAGE the code page it was written in (e.g. GBK).</source>
        <translation>The index &quot;%1&quot; is shown read-only: its text is in an unknown code page (neither %2 nor CP950), and saving it would lose the characters that do not decode. To convert it, run: vorundel-index rewrite --from CODEPAGE &quot;%1&quot;, with CODEPAGE the code page it was written in (e.g. GBK).</translation>
    </message>
</context>
<context>
    <name>ContentsPane</name>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Filter the contents</source>
        <translation>Filter the contents</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Contents</translation>
    </message>
</context>
<context>
    <name>DocumentCommand</name>
    <message>
        <source>The search service address &quot;%1&quot; (setting &quot;service&quot; in section &quot;taisho&quot; of the settings file) is not an http: or https: address; it is not opened.</source>
        <translation>The search service address &quot;%1&quot; (setting &quot;service&quot; in section &quot;taisho&quot; of the settings file) is not an http: or https: address; it is not opened.</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Previous match (Shift+F3)</source>
        <translation>Previous match (Shift+F3)</translation>
    </message>
    <message>
        <source>Next match (F3)</source>
        <translation>Next match (F3)</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>No matches</translation>
    </message>
    <message>
        <source>Find in the page</source>
        <translation>Find in the page</translation>
    </message>
</context>
<context>
    <name>HelpBrowser</name>
    <message>
        <source>Topic &quot;%1&quot; cannot be read: &quot;%2&quot; is damaged there.</source>
        <translation>Topic &quot;%1&quot; cannot be read: &quot;%2&quot; is damaged there.</translation>
    </message>
    <message>
        <source>Topic &quot;%1&quot; is not in &quot;%2&quot;.</source>
        <translation>Topic &quot;%1&quot; is not in &quot;%2&quot;.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Contents</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Show or hide the contents</source>
        <translation>Show or hide the contents</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Alt+Left</source>
        <translation>Alt+Left</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Alt+Right</source>
        <translation>Alt+Right</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>The previous topic in the contents (Ctrl+Page Up)</source>
        <translation>The previous topic in the contents (Ctrl+Page Up)</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>The next topic in the contents (Ctrl+Page Down)</source>
        <translation>The next topic in the contents (Ctrl+Page Down)</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>The start topic (Alt+Home)</source>
        <translation>The start topic (Alt+Home)</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Show or hide the notes citing the canon page shown (Ctrl+Shift+N)</source>
        <translation>Show or hide the notes citing the canon page shown (Ctrl+Shift+N)</translation>
    </message>
    <message>
        <source>Dark page</source>
        <translation>Dark page</translation>
    </message>
    <message>
        <source>Start page</source>
        <translation>Start page</translation>
    </message>
    <message>
        <source>The last topic read: %1</source>
        <translation>The last topic read: %1</translation>
    </message>
    <message>
        <source>Cannot open help file &quot;%1&quot;: vorundel-chm, which reads it, cannot be started.</source>
        <translation>Cannot open help file &quot;%1&quot;: vorundel-chm, which reads it, cannot be started.</translation>
    </message>
    <message>
        <source>Cannot open help file &quot;%1&quot;.</source>
        <translation>Cannot open help file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>Topic</translation>
    </message>
</context>
<context>
    <name>IndexPane</name>
    <message>
        <source>Keyword</source>
        <translation>Keyword</translation>
    </message>
    <message>
        <source>Filter the keywords</source>
        <translation>Filter the keywords</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>Topics of the keyword</source>
        <translation>Topics of the keyword</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>Unable to write to %1</translation>
    </message>
</context>
<context>
    <name>LoadPlace</name>
    <message>
        <source>Outline partial (up to line %1), read-only</source>
        <translation>Outline partial (up to line %1), read-only</translation>
    </message>
    <message>
        <source>%1 (%2, line %3). The outline is shown up to line %4 and will not be saved.</source>
        <translation>%1 (%2, line %3). The outline is shown up to line %4 and will not be saved.</translation>
    </message>
</context>
<context>
    <name>MarksJournal</name>
    <message>
        <source>Cannot delete file &quot;%1&quot;.</source>
        <translation>Cannot delete file &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>Outline</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Cannot open file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Invalid level (%1) for item &quot;%2&quot;</source>
        <translation>Invalid level (%1) for item &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Cannot create file &quot;%1&quot;. %2</translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>Cannot load picture &quot;%1&quot;: %2</source>
        <translation>Cannot load picture &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>PictureLoader</name>
    <message>
        <source>Unknown picture file extension (.%1)</source>
        <translation>Unknown picture file extension (.%1)</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>Printing is not available: %1.</source>
        <translation>Printing is not available: %1.</translation>
    </message>
</context>
<context>
    <name>SaveFailureDialog</name>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Save a copy elsewhere…</source>
        <translation>Save a copy elsewhere…</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Save a copy of the index</source>
        <translation>Save a copy of the index</translation>
    </message>
    <message>
        <source>Index (*.txt);;All files (*)</source>
        <translation>Index (*.txt);;All files (*)</translation>
    </message>
</context>
<context>
    <name>SearchPane</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Words to find in every topic</source>
        <translation>Words to find in every topic</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>The topics of this file cannot be read.</source>
        <translation>The topics of this file cannot be read.</translation>
    </message>
    <message>
        <source>Search cancelled.</source>
        <translation>Search cancelled.</translation>
    </message>
    <message>
        <source>Reading every topic…</source>
        <translation>Reading every topic…</translation>
    </message>
    <message>
        <source>No topic holds these words.</source>
        <translation>No topic holds these words.</translation>
    </message>
    <message>
        <source>Topics found</source>
        <translation>Topics found</translation>
    </message>
    <message>
        <source>Words to find</source>
        <translation>Words to find</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The settings file &quot;%1&quot; is a link to &quot;%2&quot;, outside the collection folder; its settings are read but not saved. To allow saving them, replace the link by the file.</source>
        <translation>The settings file &quot;%1&quot; is a link to &quot;%2&quot;, outside the collection folder; its settings are read but not saved. To allow saving them, replace the link by the file.</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; is %2, not a regular file; it is not read, and the settings are not saved.</source>
        <translation>The settings file &quot;%1&quot; is %2, not a regular file; it is not read, and the settings are not saved.</translation>
    </message>
</context>
<context>
    <name>ShortcutList</name>
    <message>
        <source>Ctrl+Z in the search box</source>
        <translation>Ctrl+Z in the search box</translation>
    </message>
    <message>
        <source>Undo typing</source>
        <translation>Undo typing</translation>
    </message>
    <message>
        <source>Right click on the outline</source>
        <translation>Right click on the outline</translation>
    </message>
    <message>
        <source>Links of the note shown</source>
        <translation>Links of the note shown</translation>
    </message>
    <message>
        <source>Click on the page</source>
        <translation>Click on the page</translation>
    </message>
    <message>
        <source>In editor mode: mark the note&apos;s spot, go to the next note</source>
        <translation>In editor mode: mark the note&apos;s spot, go to the next note</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Command</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>檢索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>圖檔</source>
        <translation>Page images</translation>
    </message>
    <message>
        <source>閱讀PDF</source>
        <translation>Read PDF</translation>
    </message>
    <message>
        <source>操作說明</source>
        <translation>Read me</translation>
    </message>
    <message>
        <source>View PDF</source>
        <translation>View PDF</translation>
    </message>
</context>
<context>
    <name>Tsplashscreen</name>
    <message>
        <source>載入中，請稍候...</source>
        <translation>Loading, please wait...</translation>
    </message>
</context>
<context>
    <name>vorundel::MainMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Go</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Open collection folder…</source>
        <translation>&amp;Open collection folder…</translation>
    </message>
    <message>
        <source>&amp;Recent collections</source>
        <translation>&amp;Recent collections</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Undo mark</source>
        <translation>&amp;Undo mark</translation>
    </message>
    <message>
        <source>&amp;Redo mark</source>
        <translation>&amp;Redo mark</translation>
    </message>
    <message>
        <source>&amp;Menu bar</source>
        <translation>&amp;Menu bar</translation>
    </message>
    <message>
        <source>Toggle &amp;bookmark</source>
        <translation>Toggle &amp;bookmark</translation>
    </message>
    <message>
        <source>Book&amp;marks</source>
        <translation>Book&amp;marks</translation>
    </message>
    <message>
        <source>&amp;Keyboard shortcuts</source>
        <translation>&amp;Keyboard shortcuts</translation>
    </message>
    <message>
        <source>&amp;Read me</source>
        <translation>&amp;Read me</translation>
    </message>
    <message>
        <source>&amp;About Vorundel</source>
        <translation>&amp;About Vorundel</translation>
    </message>
</context>
<context>
    <name>vorundel::ReadingKeys</name>
    <message>
        <source>Next Note</source>
        <translation>Next Note</translation>
    </message>
    <message>
        <source>Previous Note</source>
        <translation>Previous Note</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Next Pane</source>
        <translation>Next Pane</translation>
    </message>
    <message>
        <source>Previous Pane</source>
        <translation>Previous Pane</translation>
    </message>
</context>
<context>
    <name>vorundel::StatusLine</name>
    <message>
        <source>Choose a note in the outline, or type in the search box.</source>
        <translation>Choose a note in the outline, or type in the search box.</translation>
    </message>
    <message>
        <source>Page image not found: %1 — the page shown is the previous one</source>
        <translation>Page image not found: %1 — the page shown is the previous one</translation>
    </message>
    <message>
        <source>Page image not found: %1</source>
        <translation>Page image not found: %1</translation>
    </message>
    <message>
        <source>Heading</source>
        <translation>Heading</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>%1 at %2, %3</source>
        <translation>%1 at %2, %3</translation>
    </message>
    <message>
        <source>Page image could not be read: %1 — the page shown is the previous one</source>
        <translation>Page image could not be read: %1 — the page shown is the previous one</translation>
    </message>
    <message>
        <source>Matches: %1</source>
        <translation>Matches: %1</translation>
    </message>
    <message>
        <source>Page images: %1</source>
        <translation>Page images: %1</translation>
    </message>
    <message>
        <source>編輯模式 — marks this session: %1</source>
        <translation>Editor mode — marks this session: %1</translation>
    </message>
    <message>
        <source>Bookmarks: %1</source>
        <translation>Bookmarks: %1</translation>
    </message>
</context>
<context>
    <name>vorundel::ViewActions</name>
    <message>
        <source>Zoom In</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Natural Size</source>
        <translation>Natural Size</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Fit Width</translation>
    </message>
    <message>
        <source>Fit Page</source>
        <translation>Fit Page</translation>
    </message>
    <message>
        <source>Inverted Page</source>
        <translation>Inverted Page</translation>
    </message>
    <message>
        <source>Rotate Left</source>
        <translation>Rotate Left</translation>
    </message>
    <message>
        <source>Rotate Right</source>
        <translation>Rotate Right</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>Leave Full Screen</source>
        <translation>Leave Full Screen</translation>
    </message>
</context>
<context>
    <name>vorundel::WindowChrome</name>
    <message>
        <source>Type part of a title: every note and heading holding it is listed</source>
        <translation>Type part of a title: every note and heading holding it is listed</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Matches</translation>
    </message>
    <message>
        <source>Search results, page images or bookmarks; choose one to show its note</source>
        <translation>Search results, page images or bookmarks; choose one to show its note</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>The headings and notes of the collection; click a note to show its page</source>
        <translation>The headings and notes of the collection; click a note to show its page</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>No page shown</source>
        <translation>No page shown</translation>
    </message>
    <message>
        <source>Page images</source>
        <translation>Page images</translation>
    </message>
    <message>
        <source>List the page images; choose one to show its first note</source>
        <translation>List the page images; choose one to show its first note</translation>
    </message>
    <message>
        <source>Read me</source>
        <translation>Read me</translation>
    </message>
    <message>
        <source>Open the read-me page (%1)</source>
        <translation>Open the read-me page (%1)</translation>
    </message>
    <message>
        <source>Volume %1 (PDF)</source>
        <translation>Volume %1 (PDF)</translation>
    </message>
    <message>
        <source>No page: a heading is shown</source>
        <translation>No page: a heading is shown</translation>
    </message>
    <message>
        <source>Page image %1, spot %2, %3</source>
        <translation>Page image %1, spot %2, %3</translation>
    </message>
    <message>
        <source>Page image %1, no spot marked</source>
        <translation>Page image %1, no spot marked</translation>
    </message>
    <message>
        <source>Bookmark dropped: line %1 no longer shows &quot;%2&quot;.</source>
        <translation>Bookmark dropped: line %1 no longer shows &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Bookmark set: %1</source>
        <translation>Bookmark set: %1</translation>
    </message>
    <message>
        <source>Bookmark removed: %1</source>
        <translation>Bookmark removed: %1</translation>
    </message>
</context>
</TS>
