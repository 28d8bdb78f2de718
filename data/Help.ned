VELLICOR HELP

Vellicor finds the gauges named in a panel configuration file (panel.cfg) of a flight simulator aircraft. It reads the file, lists the names of its gauges in the "Search Results" window and stores the same list in the file gauges.txt, in the folder from which Vellicor was started.

A gauge entry is a line such as
    gauge00=Cessna!Altimeter, 10, 20
Vellicor takes everything between the equals sign and the next comma as the gauge's name, here "Cessna!Altimeter".


REACHING A FILE

1. In the drive list (bottom right) choose the drive that holds the file. On a system without drive letters the list offers the places where file systems are mounted.
2. In the directory list above it, double-click a folder to open it. The box above the list shows the folder's path, and the file list on the left follows.
3. The list at the bottom left narrows the file list: "Panel files (panel.cfg)" shows only files called panel.cfg, "Configuration files (*.cfg)" all .cfg files, "All files (*.*)" every file.
4. Click the file in the file list to select it.


SEARCHING IT

Start the search in any of three ways:
- click the "Search for gauges" button,
- choose "Start searching!" in the Program menu (or press Ctrl+S),
- double-click the file in the file list.

If the file is not called panel.cfg, Vellicor asks whether to search it anyway; answer No to stop. The status line at the bottom of the main window tells you how the search goes.

When the search is done, the "Search Results" window lists the gauges, each name preceded by a space and followed by a comma. The main window stays locked until you press Close in the results window; the status line then reads "Ready..." again. Each search replaces the results of the one before.

Only the first 32,767 bytes of a file are searched; Vellicor tells you when a file is longer.


KEYS

Ctrl+S: search the selected file.
Ctrl+X: leave Vellicor (you are asked first).
Alt+S: the "Search for gauges" button.
Alt+E: the "Exit" button.
Alt+P: the Program menu; then S starts the search and X leaves Vellicor.
Alt+H: the Help menu; then H opens this help and A the about window.
Tab: the next list, box or button of the main window.
Alt+C: Close, in the help and about windows.
Enter or Esc: Close, in the results, help and about windows.


THE FILE GAUGES.TXT

Every search that reaches the file itself rewrites gauges.txt, which then holds exactly one record, byte by byte:

- Bytes 1 and 2: 08 00, the code of a text record.
- Bytes 3 and 4: the length of the text in bytes, a 16-bit number with its low byte first.
- The remaining bytes: the text itself, the result shown in the results window, byte for byte as it stood in the panel file.

For example the result " abc," gives the nine bytes
    08 00 05 00 20 61 62 63 2C
A search that found no gauges gives the four bytes 08 00 00 00.

A search that stops before reading the file (no file selected, or No to the question) leaves gauges.txt as it was, and so does a search whose file cannot be read.


THIS HELP

This text is the file Help.ned in the folder from which Vellicor was started. It is read the first time you open the help window.
