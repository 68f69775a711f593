object Form2: TForm2
  Left = 0
  Top = 0
  BorderStyle = bsSizeable
  ClientHeight = 580
  ClientWidth = 600
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'ＭＳ Ｐゴシック'
  Font.Style = []
  OldCreateOrder = False
  Position = poDesigned
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 12
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 584
    Height = 14
    Anchors = [akLeft, akTop, akRight]
  end
  object TreeView1: TTreeView
    Left = 8
    Top = 28
    Width = 584
    Height = 168
    Anchors = [akLeft, akTop, akRight]
    TabOrder = 0
    OnChange = TreeView1Change
    OnEnter = ControlEnter
  end
  object ByteView1: TByteView
    Left = 8
    Top = 202
    Width = 584
    Height = 195
    Anchors = [akLeft, akTop, akRight, akBottom]
    TabOrder = 1
    WordWrap = True
    OnEnter = ControlEnter
  end
  object ListView1: TListView
    Left = 8
    Top = 403
    Width = 584
    Height = 90
    Anchors = [akLeft, akRight, akBottom]
    TabOrder = 2
    OnChange = ListView1Change
    OnEnter = ControlEnter
  end
  object Memo1: TMemo
    Left = 8
    Top = 497
    Width = 584
    Height = 44
    Anchors = [akLeft, akRight, akBottom]
    ReadOnly = True
    ScrollBars = ssVertical
    TabOrder = 3
    WordWrap = True
    OnEnter = ControlEnter
  end
  object Button1: TButton
    Left = 517
    Top = 547
    Width = 75
    Height = 25
    Anchors = [akRight, akBottom]
    TabOrder = 4
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 362
    Top = 547
    Width = 149
    Height = 25
    Anchors = [akRight, akBottom]
    Enabled = False
    TabOrder = 5
    OnClick = Button2Click
  end
  object SaveDialog1: TSaveDialog
    Left = 8
    Top = 547
  end
end
