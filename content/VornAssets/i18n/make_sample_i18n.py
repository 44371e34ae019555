#!/usr/bin/python3
"""Writes the sample language workbook and the language constants the client
compiles with.

The workbook Excel/i18n.xlsx (next to this script) has one sheet per language
model, in model order, with the model's number of keys; row 0 is the heading
("key", then one column per export language), every further row one key. The
first key of each model and the keys the client's own code names carry their
real names at their real numbers; every other key is a placeholder
"<model>_sample_<number>". The texts are placeholders too.

The constants (LanguageModel, LanguageKey) go to
VornEngine/Scripts/Core/i18n/i18nIndex.h in the form the language export
writes them, and stand in for its output until it runs in the build.

Run from anywhere: /usr/bin/python3 content/VornAssets/i18n/make_sample_i18n.py
"""
import datetime
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
WORKBOOK = os.path.join(HERE, "Excel", "i18n.xlsx")
HEADER = os.path.join(ROOT, "VornEngine", "Scripts", "Core", "i18n", "i18nIndex.h")
LANGUAGES = ["English", "ChineseSimplified"]

# (model, key count, first key name)
MODELS = [
    ("common", 150, "res_1"),
    ("map", 95, "map_1"),
    ("civicism", 32, "hall_null"),
    ("appoint", 10, "dismiss_notice"),
    ("appointTable", 88, "name_1"),
    ("mail", 9, "ui_save_order"),
    ("march", 25, "target_1"),
    ("technology", 10, "techonlogy_1"),
    ("technologyTable", 142, "name_0"),
    ("skill", 64, "type_1"),
    ("skillTable", 3419, "name_general_attack"),
    ("building", 60, "property_1"),
    ("buildingTable", 49, "name_city"),
    ("officer", 48, "ui_1"),
    ("officerTable", 777, "name_0"),
    ("tip", 64, "tag_1"),
    ("troop", 54, "ui_1"),
    ("armyTable", 18, "name_10400"),
    ("npcTable", 36, "name_1_1"),
    ("commonTextTable", 2626, "1"),
    ("report", 11, "ui_1"),
    ("summonTable", 26, "name_1"),
    ("item", 14, "item_type_0"),
    ("itemTable", 16, "name_32003"),
    ("rewardTable", 22, "name_0_0"),
    ("encounterTable", 106, "description_50065"),
    ("equip", 48, "forge_table_title1"),
    ("equipTable", 284, "name_1101"),
    ("materialTable", 68, "name_11001"),
    ("dialogueTable", 186, "context_20101"),
    ("alliance", 57, "ui_1"),
    ("chat", 24, "ui_1"),
    ("townTable", 501, "type_1"),
    ("main", 29, "order_usage_title_1"),
    ("summon", 27, "ui_1"),
    ("hunt", 12, "ui_1"),
    ("chroniclesTable", 67, "name_1"),
    ("fateTable", 27, "name_1"),
    ("countyTable", 56, "name_0"),
    ("chronicles", 6, "ui_1"),
    ("newsTable", 9, "tag_1"),
    ("marker", 9, "text_1"),
    ("worldmap", 30, "area_name_0"),
    ("purchase", 14, "end_time"),
    ("wikiTable", 1116, "keyword_41101"),
    ("wikiWordTable", 450, "name_1010000"),
    ("guideTable", 113, "context_101031"),
    ("wiki", 40, "basics_1"),
    ("newbieTable", 27, "effect_1"),
    ("guide", 8, "feature_title_1"),
    ("helpTable", 333, "name_1_1"),
]

# Keys the client's own code (or its tests) names: model -> {number: key name}.
FIXED = {
    "common": {120 + i: "login_cp_%d" % (i + 1) for i in range(6)},
    "map": {36: "title_upgrading", 37: "title_constructing", 38: "title_abandon", 67: "stronghold"},
    "guideTable": {104 + i: "context_%d" % (1006 + i) for i in range(9)},
    "helpTable": {332: "tag_40_1"},
}


def keys_of(model, count, first):
    names = []
    fixed = FIXED.get(model, {})
    for number in range(count):
        if number == 0:
            names.append(first)
        elif number in fixed:
            names.append(fixed[number])
        else:
            names.append("sample_%d" % number)
    assert len(set(names)) == count, model
    return names


def write_header(models):
    lines = ["// VornEngine", "// i18n auto generate", "#pragma once", "#include <cstdint>", "",
             "class LanguageModel {", "public:", "\tLanguageModel() = delete;"]
    for number, (model, _, _) in enumerate(models):
        lines.append("\tstatic constexpr std::int32_t %s = %d;" % (model, number))
    lines += ["};", "", "class LanguageKey {", "public:", "\tLanguageKey() = delete;"]
    for model, count, first in models:
        for number, key in enumerate(keys_of(model, count, first)):
            lines.append("\tstatic constexpr std::int32_t %s_%s = %d;" % (model, key, number))
    lines += ["};", ""]
    with open(HEADER, "w", newline="\n") as out:
        out.write("\n".join(lines))


def write_workbook(models):
    import xlsxwriter  # python3-xlsxwriter
    os.makedirs(os.path.dirname(WORKBOOK), exist_ok=True)
    book = xlsxwriter.Workbook(WORKBOOK)
    book.set_properties({"created": datetime.datetime(2024, 1, 1), "author": "VornEngine"})
    for model, count, first in models:
        sheet = book.add_worksheet(model)
        sheet.write_row(0, 0, ["key"] + LANGUAGES)
        for number, key in enumerate(keys_of(model, count, first)):
            sheet.write_row(number + 1, 0, [key, "%s %s" % (model, key), "[zh] %s %s" % (model, key)])
    book.close()


def main():
    assert len(MODELS) == 51 and sum(count for _, count, _ in MODELS) == 11512
    write_header(MODELS)
    if "--header-only" not in sys.argv:
        write_workbook(MODELS)
    return 0


if __name__ == "__main__":
    sys.exit(main())
