#!/usr/bin/env python3
"""Writes the device simulator windows (one .dlg per device) from the table below.

Every window has the same shape: the communication group, the diagnostic boxes, rows of input columns with
their state choices, rows of output buttons, and the scroll bars of the groups. Run it from this folder
after changing the table: python3 gen_simul_devices.py (--check compares without writing; a test runs it).
"""
import os
import sys

SECURE, ALARM, THIRD, SUPERV, ALARM_SUPERV = "S", "A", "T", "V", "AV"
CHOICE_BASE = {SECURE: 1101, ALARM: 1201, THIRD: 1251, SUPERV: 1301, ALARM_SUPERV: 1351}
CHOICE_LABEL = {SECURE: "Secure:", ALARM: "Alarm:", THIRD: "Third State:", SUPERV: "Supervision:",
                ALARM_SUPERV: "Alrm && Sup:"}
SAV, SA = [SECURE, ALARM, SUPERV], [SECURE, ALARM]
# The Lumeda units' third state is the pre-alarm and their supervision the cut.
LUMEDA_LABELS = {THIRD: "Pre-Alarm:", SUPERV: "Cut:", ALARM_SUPERV: "Alrm && Cut:"}

DEVICES = [
    dict(id=238, name="simul_node", caption="Node Simulation", icon=True,
         diags=[f"D{i}" for i in range(1, 19)], diag_width=32,
         inputs=16, choices=SAV, outputs=16),
    dict(id=243, name="simul_velmor_io16", caption="16I/16O Simulation",
         diags=["Enclosure Tamper", "Program Flash Error", "RAM Error", "8V Rail Fault", "3V3 Rail Fault",
                "5V Rail Fault", "Battery Fault", "Input Power Fault"],
         inputs=16, choices=SAV, outputs=16),
    dict(id=244, name="simul_velmor_6300", caption="Drom-6300 Simulation", diags=[],
         inputs=2, choices=SAV, outputs=3),
    dict(id=245, name="simul_velmor_ale", caption="Alarm Logic Engine Simulation", diags=[],
         inputs=16, choices=[SECURE, ALARM, SUPERV, ALARM_SUPERV], outputs=16, input_scroll=True,
         output_scroll=True),
    dict(id=246, name="simul_gx200", caption="GX200 Simulation", icon=True,
         diags=["Enclosure Tamper", "Program Flash Error", "Flash Error", "Synth Lock Fail", "I\u00b2C Bus Fault",
                "3V6 Rail Fault", "3V3 Rail Fault", "Ethernet VR Fault", "RF VR Fault", "RS422 A VR Fault",
                "RS422 B Fault", "Input Power Fail"],
         inputs=2, choices=SAV, superv_first=1, outputs=3),
    dict(id=247, name="simul_w9000", caption="W9000 Simulation", icon=True, diags=[],
         inputs=8, choices=SA, outputs=8),
    dict(id=248, name="simul_velmor_merrin", caption="Merrin Simulation",
         diags=["Enclosure Tamper", "Program Flash Error", "RAM Error", "8V Rail Fault", "3V3 Rail Fault",
                "Battery Fault", "Input Power Fail"],
         inputs=4, choices=SAV, outputs=8),
    dict(id=251, name="simul_rv800", caption="RV800 Simulation", icon=True,
         diags=["Program Flash Error", "I\u00b2C Bus Fault", "Laser Fault", "Opt Card Fail", "6V5 Rail Fault",
                "3V3 Rail Fault", "Input Power Fail"],
         inputs=10, choices=SAV, outputs=10),
    dict(id=253, name="simul_velmor_tpod730", caption="tPOD730 Simulation", diags=[],
         inputs=8, choices=SA, outputs=8),
    dict(id=254, name="simul_brontel_io", caption="Brontel I/O Simulation", icon=True,
         diags=["Program Flash Error", "RAM Error", "5V5 Rail Fault", "3V3 Rail Fault"],
         card_diags=["Card Fail", "Card Mismatch", "Program Flash Error", "RAM Error", "3V3 Rail Fault"],
         label_lines=2, inputs=16, choices=SAV, outputs=16, input_scroll=True, output_scroll=True),
    dict(id=255, name="simul_velmor_calvio", caption="Calvio Simulation",
         diags=["Enclosure Tamper", "Program Flash Error", "RAM Error", "Transmitter Link Fail",
                "Transmitter Mismatch", "5V5 Rail Fault", "3V3 Fault", "5V Rail Fail", "Input Power Fail",
                "Enclosure Tamper", "Program Flash Error", "RAM Error", "5V5 Rail Fault", "3V3 Fault",
                "5V Rail Fail", "Input Power Fail"],
         inputs=2, choices=SAV, superv_first=1, outputs=3),
    dict(id=256, name="simul_zendra", caption="Zendra Simulation", icon=True,
         diags=["Enclosure Tamper", "Program Flash Error", "RAM Error", "Processor Boot Fail", "Opt Card Fail",
                "8V Rail Fault", "3V3 Rail Fault", "+5/-5V Rail Fault", "2V5/1V2 Rail Fault", "Battery Fault",
                "Input Power Fail", "Side A Supervision", "Side B Supervision", "Side A Spoof", "Side B Spoof",
                "Jam", "Side A Service Req'd", "Side B Service Req'd"],
         inputs=12, choices=SAV, superv_first=10, outputs=14),
    dict(id=257, name="simul_velmor_amux", caption="Audio Mux Simulation", diags=[],
         inputs=0, outputs=16, output_scroll=True),
    dict(id=258, name="simul_lumeda_su", caption="Sensor Unit Simulation", icon=True, comm="fail_only",
         diags=["Processor Fault", "COM Fault", "Transmitter Fault", "Receiver Fault", "ADC Fault",
                "Environmental Fault", "Sensor 1 Fault", "Sensor 2 Fault", "Optical Power Fault", "Fiber Cut"],
         disabled_diags=[10],
         inputs=16, choices=[SECURE, THIRD, ALARM, SUPERV, ALARM_SUPERV], labels=LUMEDA_LABELS,
         outputs=0, input_scroll=True),
    dict(id=259, name="simul_lumeda_rsu", caption="Redundant Sensor Unit Simulation", comm="fail_only", diags=[],
         inputs=16, choices=[SECURE, THIRD, ALARM, SUPERV, ALARM_SUPERV], labels=LUMEDA_LABELS,
         outputs=0, input_scroll=True),
    dict(id=260, name="simul_trl_pavk", caption="PAVK (Merrowall) Simulation", diags=["Enclosure Tamper"],
         inputs=4, choices=SAV, outputs=1),
    dict(id=261, name="simul_trl_jtka", caption="JTKA Simulation", diags=[],
         inputs=8, choices=SAV, outputs=10),
    dict(id=262, name="simul_trl_mxna", caption="MXNA (VRL) Simulation", diags=["Enclosure Tamper"],
         inputs=6, choices=SAV, outputs=1),
    dict(id=263, name="simul_trl_zlto", caption="ZLTO (Quellwall) Simulation",
         diags=["Enclosure Tamper", "Input Power Fault"],
         inputs=4, choices=SAV, outputs=3),
    dict(id=264, name="simul_trl_tirz", caption="TIRZ-16 Simulation",
         diags=["Enclosure Tamper", "Input Power Fault", "Detector Current Fault", "Detector Amplifier Alarm"],
         inputs=1, choices=SAV, outputs=4),
    dict(id=265, name="simul_ostrel_6300", caption="Drom-6300 Simulation", diags=[],
         inputs=2, choices=SAV, outputs=3),
    dict(id=266, name="simul_ostrel_530", caption="KTR-530 Simulation", diags=[],
         inputs=8, choices=SAV, outputs=8),
    dict(id=267, name="simul_ostrel_5x0", caption="KTR-5x0 Simulation", per_row=16, diags=[],
         inputs=32, choices=SA, outputs=32, input_scroll=True, output_scroll=True),
    dict(id=268, name="simul_ostrel_sabrel_field", caption="Sabrel-Field Simulation", diags=["Enclosure Tamper"],
         inputs=4, choices=SAV, outputs=8),
    dict(id=269, name="simul_ostrel_sabrel_flex", caption="Sabrel-Flex/Fiber Simulation",
         diags=["Enclosure Tamper", "Low Power Fail"],
         inputs=4, choices=SAV, outputs=6),
    dict(id=270, name="simul_brannic", caption="Brannic Device Simulation",
         diags=["ROM Error", "RAM Error", "Data Error", "Device Fault", "Power Fault"],
         inputs=16, choices=[SECURE, ALARM, SUPERV, ALARM_SUPERV], outputs=16, input_scroll=True,
         output_scroll=True),
    dict(id=271, name="simul_pellix_tu", caption="Pellix TU Simulation", comm="xy",
         diags=["ROM Error", "RAM Error", "Enclosure Tamper", "AC Power Fail"],
         inputs=16, choices=SAV, outputs=8),
    dict(id=272, name="simul_pellix_ltu", caption="Pellix LTU Simulation", per_row=16, comm="xy",
         diags=["ROM Error", "RAM Error", "Enclosure Tamper"],
         inputs=32, choices=SAV, outputs=32, input_scroll=True, output_scroll=True),
    dict(id=273, name="simul_pellix_sm", caption="Pellix SM Simulation", comm="xy",
         diags=["ROM Error", "RAM Error", "Enclosure Tamper", "EEPROM Error", "RX Cable Fault", "TX Cable Fault",
                "Voltage Fault", "Temperature Fault", "Local Mode"],
         inputs=10, choices=SAV, superv_first=8, outputs=6),
    dict(id=274, name="simul_pellix_if", caption="Pellix IF Simulation", comm="xy",
         diags=["RAM Error", "Enclosure Tamper", "Low Power Fail"],
         inputs=4, choices=SAV, outputs=6),
    dict(id=275, name="simul_pellix_nc", caption="Pellix NC Simulation", comm="xy",
         diags=["ROM Error", "RAM Error", "Enclosure Tamper", "AC Power Fail"], inputs=0, outputs=0),
    dict(id=288, name="simul_kavra", caption="Kavra Simulation",
         diags=["Input Power", "Supervision", "Sensor Health", "Network A", "Network B"],
         inputs=1, choices=[SECURE, ALARM, THIRD], outputs=0),
]

PITCH = 33          # one column of inputs or outputs
LEFT = 56           # the first column, after the row titles


def q(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def generate(d):
    per_row = d.get("per_row", 8)
    cols = min(per_row, max(d["inputs"], d["outputs"], 1))
    width = max(330, LEFT + cols * PITCH + 10, 12 + len(d.get("card_diags", [])) * 86)
    out = []
    y = 2
    out.append(f'GROUPBOX IDC_STATIC "Communication Status" 4 {y} 250 30')
    out.append(f'PICTURE 1002 "242" 10 {y + 13} 14 8 bitmap')
    comm = d.get("comm", "ab")
    names = {"ab": ["Comm Fail", "A Side Fault", "B Side Fault", "Mismatch"],
             "xy": ["Comm Fail", "X Side Fault", "Y Side Fault", "Mismatch"],
             "fail_only": ["Comm Fail", "A Side Fault", "B Side Fault", "Mismatch"]}[comm]
    for i, (x, w) in enumerate([(30, 50), (84, 55), (142, 55), (200, 50)]):
        hidden = " hidden" if comm == "fail_only" and i > 0 else ""
        out.append(f"CHECKBOX {1050 + i} {q(names[i])} {x} {y + 12} {w} 10{hidden}")
    if d.get("icon"):
        out.append(f'PICTURE 1060 "" {width - 30} {y + 6} 16 16 icon')
    y += 32
    diags = d["diags"]
    if diags:
        # A box is as wide as its longest text (four units a character and the check), at least 84.
        box = d.get("diag_width", max(84, 14 + 4 * max(len(t) for t in diags)))
        pitch = box + 2
        per = max(1, (width - 12) // pitch)  # as many as the group holds inside its lines
        rows = (len(diags) + per - 1) // per
        out.append(f'GROUPBOX IDC_STATIC "Diagnostics" 4 {y} {width - 8} {14 + rows * 12}')
        for i, text in enumerate(diags):
            r, c = divmod(i, per)
            dis = " disabled" if (i + 1) in d.get("disabled_diags", []) else ""
            out.append(f"CHECKBOX {1061 + i} {q(text)} {10 + c * pitch} {y + 11 + r * 12} {box} 10{dis}")
        y += 16 + rows * 12
    card = d.get("card_diags")
    if card:
        out.append(f'GROUPBOX 1099 "Card 1" 4 {y} {width - 8} 38')
        for j, text in enumerate(card):
            out.append(f"CHECKBOX {1065 + j} {q(text)} {10 + j * 86} {y + 11} 82 10")  # clear of the right line
        out.append(f"SCROLLBAR 1097 \"\" 10 {y + 24} {width - 28} 9 horizontal")
        y += 40
    # Point labels of more than one line (the Brontel card points) push the choices and buttons down.
    lines = d.get("label_lines", 1)
    extra = 8 * (lines - 1)
    n = d["inputs"]
    if n:
        choices = d["choices"]
        labels = dict(CHOICE_LABEL, **d.get("labels", {}))
        rows = (n + per_row - 1) // per_row
        row_h = 12 + 10 * len(choices) + extra
        scroll = 12 if d.get("input_scroll") else 0
        out.append(f'GROUPBOX IDC_STATIC "Inputs" 4 {y} {width - 8} {12 + rows * row_h + scroll}')
        y += 10
        for r in range(rows):
            out.append(f'RTEXT IDC_STATIC "Input:" 4 {y} 48 8')
            for ci, ch in enumerate(choices):
                out.append(f"RTEXT IDC_STATIC {q(labels[ch])} 4 {y + 10 + extra + ci * 10} 48 8")
            for c in range(per_row):
                k = r * per_row + c
                if k >= n:
                    break
                x = LEFT + c * PITCH
                out.append(f'CTEXT {1151 + k} "{k + 1}" {x} {y} 20 {8 * lines}')
                for ci, ch in enumerate(choices):
                    if ch == SUPERV and k >= d.get("superv_first", n):
                        continue
                    group = " group" if ci == 0 else ""
                    out.append(f'RADIOBUTTON {CHOICE_BASE[ch] + k} "" {x + 6} {y + 10 + extra + ci * 10} 10 9{group}')
            y += row_h
        if scroll:
            out.append(f'SCROLLBAR 1088 "" 10 {y} {width - 28} 9 horizontal')
            y += scroll
        y += 4
    m = d["outputs"]
    if m:
        rows = (m + per_row - 1) // per_row
        scroll = 12 if d.get("output_scroll") else 0
        row_h = 26 + extra
        out.append(f'GROUPBOX IDC_STATIC "Outputs" 4 {y} {width - 8} {12 + rows * row_h + scroll} group')
        y += 10
        for r in range(rows):
            out.append(f'RTEXT IDC_STATIC "Output:" 4 {y} 48 8')
            out.append(f'RTEXT IDC_STATIC "Status:" 4 {y + 12 + extra} 48 8')
            for c in range(per_row):
                k = r * per_row + c
                if k >= m:
                    break
                x = LEFT + c * PITCH
                out.append(f'CTEXT {1451 + k} "{k + 1}" {x} {y} 20 {8 * lines}')
                out.append(f'CHECKBOX {1401 + k} "" {x + 2} {y + 10 + extra} 16 10 pushlike')
            y += row_h
        if scroll:
            out.append(f'SCROLLBAR 1089 "" 10 {y} {width - 28} 9 horizontal')
            y += scroll
        y += 4
    head = [f"# Generated by gen_simul_devices.py from its table; edit the table, not this file.",
            f"DIALOG {d['id']} {q(d['caption'])} {width} {y + 4} popup caption sysmenu minbox"]
    return "\n".join(head + out) + "\n"


def main():
    """Writes every file; with --check only compares them and fails when one differs."""
    check = "--check" in sys.argv[1:]
    here = os.path.dirname(os.path.abspath(__file__))
    stale = []
    for d in DEVICES:
        path = os.path.join(here, f"{d['id']}_{d['name']}.dlg")
        text = generate(d)
        if check:
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(os.path.basename(path))
            continue
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    if stale:
        print("not as the table gives them (run gen_simul_devices.py): " + " ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
