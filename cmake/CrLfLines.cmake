# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DINPUT=file -DOUTPUT=file -P CrLfLines.cmake: copies a text file with
# every line ended by CR LF, as Windows' own text files are; line ends that
# already are CR LF stay as they are.
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
